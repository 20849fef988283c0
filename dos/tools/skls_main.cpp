// SKLS: lists the entries of a redirector drive with their Unix attributes.
#include <cstdio>

#include "skls.h"

int main(int argc, char** argv) {
    const int status = ls_main(argc, argv);
    std::fflush(stdout);
    return status;
}
