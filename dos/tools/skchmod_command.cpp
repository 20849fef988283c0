// SKCHMOD's command line and request 14 for each entry the shared search
// finds.
#include <cstdio>

#include "attr_requests.h"
#include "attr_search.h"
#include "attr_tool_start.h"
#include "msg_catalogue.h"
#include "skchmod.h"

void print_chmod_usage() {
    for (unsigned n = 600; n <= 605; ++n) msg_print(n);
}

bool set_mode(uint16_t current, const char* text, const std::string& path, uint16_t drive_id) {
    const int mode = parse_mode(current, text);
    if (mode < 0) {
        msg_print(static_cast<unsigned>(629 - mode));  // 630 to 633
        return false;
    }
    switch (const uint16_t status = sk_set_mode(path, drive_id, static_cast<uint16_t>(mode))) {
        case 0: return true;
        case 1:
        case 239: msg_print(620); return false;
        case 2: msg_print(618); return false;
        case 70: msg_print(621); return false;
        case 237: msg_print(619); return false;
        case 238: msg_print(624); return false;
        default:
            msg_print(622);
            std::printf("%d", status);
            msg_print(623);
            return false;
    }
}

int chmod_main(int argc, char** argv) {
    sk::SK_INFO info{};
    if (const int status = attr_tool_start(argc, argv, print_chmod_usage, info); status >= 0) return status;
    if (argc < 3) {
        print_chmod_usage();
        return 255;
    }
    const char* mode_text = argv[1];
    SearchRun run;
    run.info = &info;
    run.filter_word = 0;
    // "." and ".." name the directory searched and its parent, never an
    // entry of it: a pattern such as ".*" must not change them.
    run.skip_dot_entries = true;
    bool refused = false;
    run.on_entry = [&](const PathSearch& s) {
        if (!set_mode(s.find.attr.mode.get(), mode_text, s.find.name_area, s.find.drive_id)) refused = true;
    };
    bool missing = false;
    for (int i = 2; i < argc; ++i) {
        const PathResult r = search_path(argv[i], run);
        if (r == path_failed) return 255;
        missing |= r == path_missing;
    }
    // An entry left unchanged, or a path that was not there, is a failure
    // of the run, though every other entry was still changed.
    return (missing || refused) ? 255 : 0;
}
