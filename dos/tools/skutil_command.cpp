// SKUTIL's command line: one option, its drive and long name, and the
// settings written back after an option that succeeded.
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "dos_helpers.h"
#include "msg_catalogue.h"
#include "rpc_client.h"
#include "sk_request.h"
#include "skutil.h"
#include "version_banner.h"

namespace {

// "unload" and every start of it (unl, un, u) stand for -u.
bool is_unload_word(const char* word) {
    if (!word[0]) return false;
    std::string text = " ";
    for (const char* p = word; *p; ++p) text += to_lower_char(*p);
    return std::string(" unload ").find(text) != std::string::npos;
}

// Options that take at most one drive.
bool at_most_one_drive(const UtilRun& run) { return run.argc <= 1; }

int run_option(char letter, UtilRun& run) {
    switch (letter) {
        case 'd': return list_name_mappings();
        case 'f': return show_drive_status(run);
        case 'h':
        case 'y':
            if (!at_most_one_drive(run)) break;
            return toggle_switch(run, letter);
        case 'l':
            if (!at_most_one_drive(run)) break;
            return toggle_locking(run);
        case 'p':
            if (run.argc != 2) break;
            return register_long_name(run);
        case 's': return show_statistics(run.info);
        case 't': return show_settings(run.info);
        case 'u': return unload_redirector(run);
        case 'b':
            msg_print(4828);
            msg_print(4829);
            return -1;
        case 'm': msg_print(4832); return -1;
        case 'q': msg_print(4824); return -1;
        default: break;
    }
    bad_option(run.option);
    return -1;
}

}  // namespace

void bad_option(const char* text) {
    msg_print(4400);
    std::printf("%s", text);
    msg_print(4401);
    msg_print(4402);
}

void print_util_usage() {
    msg_print(4804);
    for (unsigned n = 4806; n <= 4818; ++n) msg_print(n);
}

void print_yes_no(bool yes) { msg_print(yes ? 5434 : 5435); }

int util_main(int argc, char** argv) {
    if (argc == 2) {
        const char* a = argv[1];
        if (a[0] == '?' || (a[0] != '\0' && a[1] == '?')) {
            if (msg_open_catalogue() != 0) return -1;
            print_util_usage();
            return 0;
        }
        if (strcasecmp(a, "-v") == 0 || strcasecmp(a, "-version") == 0) {
            print_version_banner("SKUTIL");
            return 0;
        }
    }
    if (msg_open_catalogue() != 0) return -1;
    // Without an option SKUTIL has nothing to do: that is a failed run, not
    // a successful one.
    if (argc < 2) {
        bad_option("");
        return -1;
    }
    if (sk_check_present() != 0) return -1;
    UtilRun run;
    if (const uint16_t status = sk_get_info(run.info); status != 0) {
        msg_print(4500);
        std::printf("%d", status);
        msg_print(4501);
        return status;
    }
    // The servers' halves of an unmount or of the locking switch wait as
    // long as the redirector's settings give the DOS tools' own calls.
    set_rpc_timeout(run.info.rpc_timeout.get() / 5);
    run.option = argv[1];
    run.argc = argc - 2;
    run.argv = argv + 2;
    char letter = 'u';
    if (!is_unload_word(run.option)) {
        if (run.option[0] != '-' && run.option[0] != '/') {
            bad_option(run.option);
            return -1;
        }
        letter = to_lower_char(run.option[1]);
    }
    const int result = run_option(letter, run);
    if (result == kUtilWritten) return 0;
    if (result != 0) return result;
    if (const uint16_t status = sk_set_info(run.info); status != 0) {
        msg_print(789);
        std::printf("%u", status);
        msg_print(790);
        return -1;
    }
    return 0;
}
