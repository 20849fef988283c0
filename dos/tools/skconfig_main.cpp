// SKCONFIG: changes the resident redirector's numeric settings.
#include <cstdio>

#include "skconfig.h"
#include "tool_exit.h"

int main(int argc, char** argv) {
    const int status = tool_exit_status(config_main(argc, argv));
    std::fflush(stdout);
    return status;
}
