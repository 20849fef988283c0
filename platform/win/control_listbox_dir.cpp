// LB_DIR (and CB_DIR): the files, directories and drives of the DOS
// stand-in that a file pattern names, as DOS lists them: names in
// capitals, directories as "[NAME]" (with "[..]" below the root), drives
// as "[-c-]". Read-write files come unless DDL_EXCLUSIVE leaves them out;
// read-only, hidden (a leading dot on the host) and system files,
// directories and drives only when asked for.
#include "control_listbox.h"

#include "dos_drives.h"
#include "dos_files.h"
#include "dos_volumes.h"
#include "queue.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace win::listbox {
namespace {

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char above 127 can be.
std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// DOS wildcards without regard to case: '*' takes the rest of its part
// (name or extension), '?' one character or none; "*.*" takes every name.
bool part_matches(const std::string& name, const std::string& pat) {
    size_t i = 0;
    for (size_t k = 0; k < pat.size(); ++k) {
        char p = pat[k];
        if (p == '*') return true;
        if (p == '?') {
            if (i < name.size()) ++i;
            continue;
        }
        if (i >= name.size() || std::toupper(static_cast<unsigned char>(name[i])) != std::toupper(static_cast<unsigned char>(p)))
            return false;
        ++i;
    }
    // A pattern that runs out early fails: "REP" leaves "ORT" of "REPORT" unused.
    return i == name.size();
}

}  // namespace

// Splits name and pattern at their last dot and matches the two halves separately, so "a.tar.gz"
// is "a.tar" with the extension "gz". A pattern without a dot has an empty extension, so "*" takes
// "README" but not "NOTES.DOC".
bool dos_matches(const std::string& name, const std::string& pattern) {
    auto split = [](const std::string& s) {
        size_t dot = s.rfind('.');
        if (dot == std::string::npos) return std::pair<std::string, std::string>{s, ""};
        return std::pair<std::string, std::string>{s.substr(0, dot), s.substr(dot + 1)};
    };
    auto [n, e] = split(name);
    auto [pn, pe] = split(pattern);
    if (pattern.find('.') == std::string::npos) pe = "";
    // Split at its last dot, ".." would be the name "." with no extension and would match patterns
    // such as "*."; the two directory links answer to the full wildcards alone.
    if (name == "." || name == "..") return pattern == "*.*" || pattern == "*";
    return part_matches(n, pn) && part_matches(e, pe);
}

namespace {

struct Entry {
    std::string text;
    bool directory = false;
};

}  // namespace

// Returns the index of the last string added, LB_ERR if the path fails or nothing was added, and
// LB_ERRSPACE if the list refuses a string; strings added before a refusal stay in the list.
LRESULT add_directory(HWND hwnd, UINT attributes, const char* wanted_in) {
    std::string wanted = wanted_in && *wanted_in ? wanted_in : "*.*";
    // The separator stays with the directory: "C:\SUB\*.TXT" gives "C:\SUB\" and "*.TXT".
    // "c:*.doc" gives "c:", which becomes "c:.", the current directory of that drive.
    size_t cut = wanted.find_last_of("\\/:");
    std::string dir = cut == std::string::npos ? "" : wanted.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? wanted : wanted.substr(cut + 1);
    if (pattern.empty()) pattern = "*.*";
    std::string dos_dir = dir.empty() ? "." : (dir.back() == ':' ? dir + "." : dir);
    // A trailing separator goes, except in "C:\", where dropping it would turn the root into the
    // drive's current directory, and in a lone "\".
    if (dos_dir.size() > 1 && (dos_dir.back() == '\\' || dos_dir.back() == '/') && dos_dir[dos_dir.size() - 2] != ':')
        dos_dir.pop_back();
    std::string host;
    if (dos::map_path(dos_dir, host) != 0) return LB_ERR;
    std::error_code ec;
    if (!std::filesystem::is_directory(host, ec)) return LB_ERR;
    bool exclusive = attributes & DDL_EXCLUSIVE;
    std::vector<Entry> entries;
    // The iterator leaves out "." and "..", so the way up is added by hand further down.
    for (const auto& de : std::filesystem::directory_iterator(host, ec)) {
        std::string name = de.path().filename().string();
        bool hidden = !name.empty() && name[0] == '.';
        bool is_dir = de.is_directory(ec);
        if (hidden && !(attributes & DDL_HIDDEN)) continue;
        if (!dos_matches(name, pattern)) continue;
        if (is_dir) {
            if (attributes & DDL_DIRECTORY) entries.push_back(Entry{"[" + upper(name) + "]", true});
            continue;
        }
        bool read_only = ::access(de.path().c_str(), W_OK) != 0;
        // A read-only file needs DDL_READONLY, even without DDL_EXCLUSIVE. A writable one is
        // dropped under DDL_EXCLUSIVE unless DDL_ARCHIVE brings it back.
        bool want = read_only ? (attributes & DDL_READONLY) != 0 : !exclusive || (attributes & DDL_ARCHIVE);
        // A hidden file that gets this far was asked for by DDL_HIDDEN, so it is listed whatever
        // the read-only and exclusive rules said.
        if (hidden) want = want || (attributes & DDL_HIDDEN);
        if (want) entries.push_back(Entry{upper(name), false});
    }
    if (ec) return LB_ERR;
    // The host gives names in no fixed order. In byte order '[' follows 'Z', so directories come
    // after files that start with a letter.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.text < b.text; });
    // Below the root, ".." leads up.
    int drive = dos_dir.size() >= 2 && dos_dir[1] == ':' ? std::toupper(static_cast<unsigned char>(dos_dir[0])) - 'A'
                                                         : dos::current_drive();
    auto same = [](const std::string& a, const std::string& b) {
        std::error_code e;
        // Compares the directories themselves, not their spelling; on an error it says false, and
        // "[..]" is then listed.
        return std::filesystem::equivalent(a, b, e);
    };
    // Put in after the sort so that it leads the entries.
    if ((attributes & DDL_DIRECTORY) && dos_matches("..", pattern) && !same(host, dos::drive_host_root(drive)))
        entries.insert(entries.begin(), Entry{"[..]", true});
    LRESULT last = LB_ERR;
    auto add = [&](const std::string& t) {
        LRESULT r = SendMessageA(hwnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        if (r < 0) return false;
        last = r;
        return true;
    };
    for (const Entry& e : entries)
        if (!add(e.text)) return LB_ERRSPACE;
    // Drives come last and are not held against the pattern; drive 2 gives "[-c-]".
    if (attributes & DDL_DRIVES)
        for (int d = 0; d < 26; ++d)
            if (dos::drive_kind(d) != dos::DriveKind::none) {
                std::string t = std::string("[-") + static_cast<char>('a' + d) + "-]";
                if (!add(t)) return LB_ERRSPACE;
            }
    return last;
}

}  // namespace win::listbox
