/*
 * Keeps one PrintRun; a reset assigns in place, so references stay valid.
 */
#include "print_run.h"

namespace {
PrintRun g_run;
}

PrintRun& print_run() { return g_run; }

void reset_print_run() { g_run = PrintRun{}; }
