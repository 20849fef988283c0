// SKMNT: mounts NFS exports as DOS drives and printer spool drives.
#include <cstdio>

#include "mount_command.h"
#include "mount_sizes.h"

int main(int argc, char** argv) {
    stopwatch_start();
    int status = mount_main(argc, argv);
    std::fflush(stdout);
    return status;
}
