// The 16-bit test program that runs a test's job (conduit_jobs.h); its
// command line is the job's number.
#include "conduit_jobs.h"
#include "module_bits.h"
#include "queue.h"

#include <cstdlib>

SK_MODULE_BITS(16)

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR cmdline, int) {
    // A first look at the queue tells the starter that the task runs.
    MSG m{};
    PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE);
    return conduit_test::run_registered(std::atoi(cmdline));
}
