/*
 * Checks mount names, searches for a free drive letter and splits the one-string form of a mount
 * request into its parts. The functions share no state: each reports failure through its return
 * value, and the two that judge text print their own messages first.
 */
#include "mount_names.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dos_helpers.h"
#include "msg_catalogue.h"

int check_mount_name(char* name) {
    // An empty name would match whichever named section comes first.
    if (name[0] == '\0') {
        msg_print(20019);
        return -1;
    }
    // The cut comes before the character check, so a bad character after the eleventh is dropped
    // with the rest and does not refuse the name.
    if (std::strlen(name) > static_cast<size_t>(kMountNameMax)) {
        name[kMountNameMax] = '\0';
        msg_print(200);
        std::printf("%s", name);
        msg_print(201);
    }
    for (const char* p = name; *p; ++p) {
        // Without the cast, bytes from 0x80 up could be negative and count as control characters;
        // this way they pass.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == ':' || c == '/' || c == '\\' || c == ' ' || c < 0x20 || c == 0x7F) {
            msg_print(796);
            std::printf("%c", *p);
            msg_print(797);
            return -1;
        }
    }
    return 0;
}

char pick_free_drive(char from) {
    char first = to_lower_char(from);
    if (first < 'a' || first > 'z') return 0;
    for (char c = first; c <= get_last_drive(); ++c)
        if (drive_letter_unused(c)) return c;
    return 0;
}

int parse_mount_target(const char* text, MountTarget& out) {
    out = MountTarget{};
    const std::string s = text ? text : "";
    size_t blank = s.find(' ');
    std::string drive = s.substr(0, blank);
    if (drive.size() > static_cast<size_t>(kTargetDriveMax)) {
        msg_print(20015);
        return -1;
    }
    for (char& c : drive) c = to_upper_char(c);
    std::snprintf(out.drive, sizeof out.drive, "%s", drive.c_str());

    std::string host, path, name;
    // In "e: \\h\export" blank is 2, the host is found at 5 and the path at 7. Without a blank the
    // search starts at the end and finds nothing, so "e:" reaches the test for empty parts.
    size_t at = s.find('\\', blank == std::string::npos ? s.size() : blank);
    if (at != std::string::npos) {
        while (at < s.size() && s[at] == '\\') ++at;
        size_t end = s.find('\\', at);
        host = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (host.size() > static_cast<size_t>(kHostMax)) {
            msg_print(20016);
            return -1;
        }
        if (end != std::string::npos) {
            size_t stop = s.find(' ', end + 1);
            path = s.substr(end + 1, stop == std::string::npos ? std::string::npos : stop - end - 1);
            if (path.size() > static_cast<size_t>(kTargetPathMax)) {
                msg_print(20017);
                return -1;
            }
            if (stop != std::string::npos) {
                size_t open = s.find('[', stop);
                // An opening bracket without a closing one leaves the name empty, which is no
                // error.
                size_t close = open == std::string::npos ? open : s.find(']', open);
                if (close != std::string::npos) name = s.substr(open + 1, close - open - 1);
            }
        }
    }
    if (drive.empty() || host.empty() || path.empty()) {
        msg_print(223);
        msg_print(156);
        return -1;
    }
    // Host, path and name are stored only after the tests above, so a failure leaves at most the
    // drive set in out.
    std::snprintf(out.host, sizeof out.host, "%s", host.c_str());
    std::snprintf(out.path, sizeof out.path, "%s", path.c_str());
    if (name.size() > static_cast<size_t>(kMountNameMax)) {
        msg_print(20018);
        name.resize(kMountNameMax);
    }
    std::snprintf(out.name, sizeof out.name, "%s", name.c_str());
    return 0;
}
