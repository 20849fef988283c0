// SKUTIL: shows and switches the resident redirector's state.
#include <cstdio>

#include "skutil.h"
#include "tool_exit.h"

int main(int argc, char** argv) {
    const int status = tool_exit_status(util_main(argc, argv));
    std::fflush(stdout);
    return status;
}
