// crlfcut and crlfput: this one source is built twice, SK_CRLFPUT saying
// which of the two it is.
#include <cstdio>

#include "crlf_convert.h"

int main(int argc, char** argv) {
#if SK_CRLFPUT
    const Converter& converter = CRLFPUT;
#else
    const Converter& converter = CRLFCUT;
#endif
    const int status = convert_main(converter, argc, argv);
    std::fflush(stdout);
    return status;
}
