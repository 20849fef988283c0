/*
 * Builds a full DOS path by putting a name that is not rooted behind its drive's current directory
 * and resolving the parts on one stack. Whether the file exists is not checked, and on an error
 * the output string is left alone.
 */
#include "dos_full_path.h"

#include "ansi_case.h"
#include "dos_drives.h"
#include "dos_files.h"

#include <vector>

namespace win {

int dos_full_path(std::string_view name, std::string& full) {
    if (!name.empty() && name[0] == '/') {
        full = std::string(name);
        return 0;
    }
    int drive = dos::current_drive();
    if (name.size() >= 2 && name[1] == ':') {
        unsigned char letter = ansi_upper(static_cast<unsigned char>(name[0]));
        if (letter < 'A' || letter > 'Z') return dos::err_invalid_drive;
        drive = letter - 'A';
        name.remove_prefix(2);
    }
    std::string cwd;
    // Drives count from 0 in this function but from 1 in this call.
    if (dos::get_current_dir(drive + 1, cwd) != 0) return dos::err_invalid_drive;
    std::vector<std::string> parts;
    auto add = [&](std::string_view text) {
        std::string part;
        auto flush = [&] {
            if (part == "..") {
                // At the root ".." has no effect.
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != ".") {
                for (char& c : part) c = static_cast<char>(ansi_upper(static_cast<unsigned char>(c)));
                parts.push_back(part);
            }
            part.clear();
        };
        for (char c : text) {
            if (c == '\\' || c == '/') flush();
            else part += c;
        }
        flush();
    };
    // With the current directory \NEWS on C:, "..\a.txt" pushes NEWS, removes it and gives
    // "C:\A.TXT"; "\a.txt" skips this step.
    if (name.empty() || (name[0] != '\\' && name[0] != '/')) add(cwd);
    add(name);
    full = std::string(1, static_cast<char>('A' + drive)) + ":";
    for (const std::string& p : parts) full += "\\" + p;
    if (parts.empty()) full += "\\";
    return 0;
}

int drive_of(std::string_view full) {
    if (full.size() >= 2 && full[1] == ':') return ansi_upper(static_cast<unsigned char>(full[0])) - 'A';
    return -1;
}

}  // namespace win
