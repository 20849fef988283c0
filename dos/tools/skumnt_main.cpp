// SKUMNT: unmounts network drives and unloads the redirector.
#include <cstdio>

#include "skumnt.h"
#include "tool_exit.h"

int main(int argc, char** argv) {
    const int status = tool_exit_status(umnt_main(argc, argv));
    std::fflush(stdout);
    return status;
}
