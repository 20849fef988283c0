// SKCHMOD: changes the Unix permissions of entries of a redirector drive.
#include <cstdio>

#include "skchmod.h"

int main(int argc, char** argv) {
    const int status = chmod_main(argc, argv);
    std::fflush(stdout);
    return status;
}
