// SKPRINT: redirects the printer ports to pcnfsd printers, prints files
// through them and runs the pcnfsd queue, printer and server commands.
#include <cstdio>

#include "print_dispatch.h"

int main(int argc, char** argv) {
    const int status = print_main(argc, argv);
    std::fflush(stdout);
    return status;
}
