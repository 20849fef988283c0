// SKLS's command line: the options, then each path in turn through the
// shared path analysis and search loop.
#include <cstdio>
#include <vector>

#include "attr_search.h"
#include "attr_tool_start.h"
#include "msg_catalogue.h"
#include "skls.h"

void print_ls_usage() {
    for (unsigned n : {500u, 501u, 502u, 503u, 504u, 507u, 508u}) msg_print(n);
}

int ls_main(int argc, char** argv) {
    sk::SK_INFO info{};
    if (const int status = attr_tool_start(argc, argv, print_ls_usage, info); status >= 0) return status;

    int word = LS_MODE;
    int first = 1;
    while (first < argc && (argv[first][0] == '-' || argv[first][0] == '/')) {
        parse_ls_options(argv[first], word);
        // An unknown letter ends the scan and its argument is taken as the
        // first path; a '-' ends it after its own argument.
        if (word == -1) break;
        ++first;
        if (word & LS_END) break;
    }
    word &= LS_COLUMNS;

    std::vector<const char*> paths(argv + first, argv + argc);
    if (paths.empty()) paths.push_back("*");
    SearchRun run;
    run.info = &info;
    run.filter_word = static_cast<uint16_t>(word);
    run.headers = paths.size() >= 2;
    run.on_entry = [&](const PathSearch& s) {
        print_entry_line(run.filter_word, s.find.name_area, s.find.attr, s.find.record.dos_name, info);
    };
    bool missing = false;
    for (const char* path : paths) {
        const PathResult r = search_path(path, run);
        if (r == path_failed) return 255;
        missing |= r == path_missing;
    }
    return missing ? 255 : 0;
}
