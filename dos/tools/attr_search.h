// What SKLS and SKCHMOD share: the analysis of a path argument into a
// search of the redirector, the search loop over requests 12 and 13 with
// its status tables, and the filter that decides which entries the tools
// show or change.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "attr_requests.h"
#include "dos_helpers.h"
#include "mount.h"

// SKLS column bits; entry_filter reads bit 02h (all entries).
inline constexpr uint16_t LS_ALIAS = 0x01;   // m
inline constexpr uint16_t LS_ALL = 0x02;     // a
inline constexpr uint16_t LS_MODE = 0x04;    // l
inline constexpr uint16_t LS_GROUP = 0x08;   // g
inline constexpr uint16_t LS_OWNER = 0x10;   // u
inline constexpr uint16_t LS_END = 0x20;     // '-' among the letters: no more options
inline constexpr uint16_t LS_COLUMNS = 0x1F;

// The mode bit the redirector also sets for a hidden entry (it is the
// set-user-id bit, 04000 octal).
inline constexpr uint16_t MODE_HIDDEN = 0x0800;

// One path argument, analysed.
struct PathSearch {
    REMOTE_PATH remote;      // the absolute remote path and the drive
    sk::MNT_ENTRY entry{};   // the drive's mount entry
    std::string pattern;     // the name part that entries are matched against
    bool alias_pattern = false;  // the name part is a generated DOS alias
    SK_FIND find;            // the search: request path, buffers, record
};

// What became of one path argument.
enum PathResult : int {
    path_done = 0,     // searched to its end; the next path follows
    path_missing = 1,  // it does not exist (said so); the next path follows
    path_failed = 2,   // the tool ends with 255 (the reason printed)
};

// A run of one tool over its path arguments.
struct SearchRun {
    const sk::SK_INFO* info = nullptr;  // read once at start (map_char)
    uint16_t filter_word = 0;           // entry_filter's column word
    bool headers = false;               // "Directory of" before each listing
    bool skip_dot_entries = false;      // "." and "..", which name the directory and its parent
    unsigned long count = 0;            // entries shown or changed, the whole run
    std::function<void(const PathSearch&)> on_entry;
};

// Path analysis of one argument ("[x:]path"): the request path ending in
// "????????.???" and the pattern. path_done to search, else the result.
[[nodiscard]] PathResult analyse_path(const char* argument, const sk::SK_INFO& info, PathSearch& s);

// Analysis and search loop for one argument: each entry the filter takes
// is counted and handed to run.on_entry.
[[nodiscard]] PathResult search_path(const char* argument, SearchRun& run);

// 1 when an entry is to be shown or changed: a hidden entry (0800h) only
// with bit 02h; the entry's own name matched against the pattern, names
// beginning with '.' only by a pattern that begins so unless bit 02h.
int entry_filter(uint16_t word, const char* name_area, const char* pattern, uint16_t mode);

// The same for a pattern that is a generated DOS alias ("QUART~00.DOC"),
// a name that exists only in the DOS view: matched, in either case,
// against the entry's DOS name from the search record.
int alias_filter(uint16_t word, const char* dos_name11, const char* pattern, uint16_t mode);

// The entry's own name: after the last '/' of the name area (whose last
// byte is taken as its end), the whole text when there is none.
std::string own_name(const char* name_area);
