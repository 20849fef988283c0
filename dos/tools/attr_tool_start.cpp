#include "attr_tool_start.h"

#include <cstdio>
#include <strings.h>

#include "msg_catalogue.h"
#include "sk_request.h"
#include "version_banner.h"

int attr_tool_start(int argc, char** argv, void (*print_usage)(), sk::SK_INFO& info) {
    if (argc == 2) {
        const char* a = argv[1];
        if (a[0] == '?' || (a[0] != '\0' && a[1] == '?')) {
            if (msg_open_catalogue() != 0) return 255;
            print_usage();
            return 0;
        }
        if (strcasecmp(a, "-v") == 0 || strcasecmp(a, "-version") == 0) {
            print_version_banner("SKLS");  // both tools name themselves so
            return 0;
        }
    }
    if (msg_open_catalogue() != 0) return 255;
    if (sk_check_present() != 0) return 255;
    if (const uint16_t status = sk_get_info(info); status != 0) {
        msg_print(526);
        std::printf("%u", status);
        msg_print(527);
        // The status is the exit status; one that an exit status cannot
        // carry (a multiple of 256 would read as success) ends with 255.
        return (status & 0xFF) == status ? status : 255;
    }
    return -1;
}
