// The search loop of SKLS and SKCHMOD: request 12 for the analysed path,
// then requests 13 with the same block and search record until the
// redirector says the search is over.
#include <cstdio>

#include "attr_search.h"
#include "msg_catalogue.h"

namespace {

constexpr uint16_t kNotPermitted = 1;
constexpr uint16_t kNotFound = 2;
constexpr uint16_t kNoMatch = 236;
constexpr uint16_t kPathNotFound = 237;
constexpr uint16_t kNoMore = 248;
constexpr uint16_t kNoAnswer = 251;

bool dot_entry(const std::string& name) { return name == "." || name == ".."; }

}  // namespace

PathResult search_path(const char* argument, SearchRun& run) {
    PathSearch s;
    if (PathResult r = analyse_path(argument, *run.info, s); r != path_done) return r;
    switch (const uint16_t status = sk_find(s.find, true)) {
        case 0: break;
        case kNotPermitted: msg_print(517); return path_failed;
        // Nothing there: said, and the other paths still follow.
        case kNotFound:
        case kNoMatch: msg_print(515); return path_missing;
        case kPathNotFound: msg_print(516); return path_missing;
        case kNoAnswer: msg_print(530); return path_failed;
        default:
            msg_print(518);
            std::printf("%d", status);
            msg_print(519);
            return path_failed;
    }
    if (run.headers) std::printf("\nDirectory of \"%s\"\n", argument);
    for (;;) {
        s.find.name_area[SK_NAME_AREA - 1] = '\0';
        const uint16_t mode = s.find.attr.mode.get();
        // An alias typed as the name is matched against the DOS names: the
        // server's own names never hold it.
        const bool taken = s.alias_pattern
                               ? alias_filter(run.filter_word, s.find.record.dos_name, s.pattern.c_str(), mode)
                               : entry_filter(run.filter_word, s.find.name_area, s.pattern.c_str(), mode);
        if (taken && !(run.skip_dot_entries && dot_entry(own_name(s.find.name_area)))) {
            ++run.count;
            if (run.on_entry) run.on_entry(s);
        }
        const uint16_t status = sk_find(s.find, false);
        if (status == 0) continue;
        if (status == kNoMatch || status == kNoMore) {
            if (run.count == 0) msg_print(520);
            return path_done;
        }
        if (status == kNoAnswer) {
            msg_print(530);
            return path_failed;
        }
        msg_print(521);
        std::printf("%d", status);
        msg_print(522);
        return path_failed;
    }
}
