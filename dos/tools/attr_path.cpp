// Path analysis of SKLS and SKCHMOD: from "[x:]path" to the request path
// of a search ("dir/????????.???") and the pattern its entries are matched
// against, with a direct look-up (request 11) where the name can be looked
// up as typed.
#include <cstdio>
#include <cstring>
#include <vector>

#include "attr_search.h"
#include "msg_catalogue.h"
#include "sk_request.h"

namespace {

constexpr uint16_t kNotFound = 2;
constexpr uint16_t kPathNotFound = 237;
constexpr const char* kAnyDosName = "????????.???";

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// A component that is a generated DOS alias: eight characters or more,
// the mapping character sixth. Such a name exists only in the DOS view,
// so only the search can find it.
bool has_alias_component(const std::string& path, char map_char) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end - start >= 8 && path[start + 5] == map_char) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

PathResult analyse_path(const char* argument, const sk::SK_INFO& info, PathSearch& s) {
    switch (resolve_remote_path(argument, s.remote)) {
        case 0: break;
        case -3: msg_print(512); return path_failed;
        case -1:
            msg_print(513);
            std::printf("%s", argument);
            msg_print(514);
            return path_failed;
        default: return path_failed;  // said where it was found
    }
    // The request path and every name the search returns must fit the
    // redirector's 256-byte name area.
    if (s.remote.path.size() + std::strlen(kAnyDosName) + 2 > SK_NAME_AREA) {
        msg_print(513);
        std::printf("%s", argument);
        msg_print(514);
        return path_failed;
    }
    const char drive[3] = {static_cast<char>('a' + s.remote.drive_index), ':', '\0'};
    if (sk_get_mnt_entry(drive, s.entry) != 0) return path_failed;

    bool direct = !has_alias_component(s.remote.path, static_cast<char>(info.map_char));
    std::string dir, name;
    split_path(s.remote.path, dir, name);
    const bool upper = (s.entry.mnt_state & sk::MNT_MAP_LOWERCASE) != 0;
    for (char& c : dir) c = upper ? to_upper_char(c) : to_lower_char(c);
    if (name.empty()) name = "*";
    for (char c : name) {
        if (c == '*' || c == '?') direct = false;
        if (upper ? is_lower(c) : is_upper(c)) direct = false;
    }
    s.find.path = dir + "/";
    s.pattern = name;
    s.alias_pattern = has_alias_component(name, static_cast<char>(info.map_char));
    s.find.drive_id = s.remote.drive_id;

    if (direct) {
        ATTR_ENTRY attr{};
        const uint16_t status = sk_get_attr(s.find.path + name, s.find.drive_id, attr);
        if (status == kNotFound) {
            msg_print(515);
            return path_missing;
        }
        if (status != 0) {
            msg_print(528);
            std::printf("%u", status);
            msg_print(529);
            return status == kPathNotFound ? path_missing : path_failed;
        }
        if (attr.mode.get() & 0x4000) {  // a directory stands for its entries
            s.find.path += name + "/";
            s.pattern = "*";
            s.alias_pattern = false;
        }
    }
    s.find.path += kAnyDosName;
    std::vector<char> pattern(s.pattern.begin(), s.pattern.end());
    pattern.push_back('\0');
    normalize_wildcard(pattern.data(), '\0');
    s.pattern = pattern.data();
    return path_done;
}
