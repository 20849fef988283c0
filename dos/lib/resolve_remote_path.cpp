/*
 * Turns a DOS path with an optional drive letter into an absolute '/' path on that drive's mount.
 * resolve_remote_path settles the drive, fetches its mount entry, puts the current directory
 * before a relative text and lets normalize_remote_path fold the result. The output record is
 * written only after every step has succeeded.
 */
#include <cctype>
#include <cstdio>
#include <vector>

#include "dos_drives.h"
#include "dos_helpers.h"
#include "msg_catalogue.h"
#include "sk_request.h"

// "/a/./b//../c" becomes "/a/c", and an empty result becomes "/". A ".." above the root gives -3
// and leaves path as it was.
int normalize_remote_path(std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&]() -> bool {
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (char c : path) {
        if (c == '/') {
            if (!flush()) return -3;
        } else {
            part += c;
        }
    }
    // The last component has no '/' behind it and needs its own flush.
    if (!flush()) return -3;
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    path = out.empty() ? "/" : out;
    return 0;
}

int resolve_remote_path(const char* text, REMOTE_PATH& out) {
    std::string rest = text ? text : "";
    int drive = dos::current_drive();
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        drive = to_lower_char(rest[0]) - 'a';
        rest.erase(0, 2);
    }
    const char letter = static_cast<char>('a' + drive);
    uint16_t drive_id = 0;
    if (sk_get_drive_id(letter, drive_id) != 0) {
        msg_print(3133);
        std::printf("%c:", to_upper_char(letter));
        msg_print(3134);
        return -2;
    }
    sk::MNT_ENTRY entry{};
    const char drive_text[3] = {letter, ':', '\0'};
    if (sk_get_mnt_entry(drive_text, entry) != 0) return -1;

    for (char& c : rest)
        if (c == '\\') c = '/';
    std::string path;
    if (!rest.empty() && rest[0] == '/') {
        path = rest;
    } else {
        std::string cwd;
        // drive counts from 0 for A, this call from 1.
        if (get_current_directory(cwd, drive + 1) != 0) {
            msg_print(3135);
            return -1;
        }
        const bool upper = (entry.mnt_state & sk::MNT_MAP_LOWERCASE) != 0;
        // Only the current directory is brought to the mount's case; the typed part keeps its own.
        for (char& c : cwd) c = (c == '\\') ? '/' : (upper ? to_upper_char(c) : to_lower_char(c));
        path = "/" + cwd;
        if (!cwd.empty()) path += "/";
        path += rest;
    }
    if (normalize_remote_path(path) != 0) return -3;
    out.drive_index = drive;
    out.drive_id = drive_id;
    out.path = path;
    return 0;
}
