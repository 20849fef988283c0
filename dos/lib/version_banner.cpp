/*
 * Writes the two banner lines; blanks inside the arguments double the format's own.
 */
#include "version_banner.h"

#include <cstdio>

void print_version_banner(const char* program_name) {
    std::printf("%s %s %s %s\n", "Halcyra ", program_name, "4.00", " 08/10/95 02:50");
    std::printf("Skerryvane TCP/IP networking for DOS. All rights reserved.\n");
}
