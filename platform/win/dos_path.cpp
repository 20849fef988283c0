/*
 * Turns a DOS path into a host path, walking down from a base directory and taking each name in
 * the case the disk has. A part that is not found is added as written, so the path of a file still
 * to be created can be formed too.
 */
#include "dos_path.h"

#include "machine.h"

#include <strings.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace win {

fs::path find_case_blind(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    // The exact spelling goes first: it saves reading the directory and wins when two names differ
    // only in case.
    fs::path exact = dir / std::string(name);
    if (fs::exists(exact, ec)) return exact;
    std::string want(name);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (strcasecmp(it->path().filename().c_str(), want.c_str()) == 0) return it->path();
    }
    return {};
}

fs::path host_path(std::string_view p) {
    if (!p.empty() && p[0] == '/') return fs::path(std::string(p));
    std::vector<std::string> parts;
    fs::path base;
    bool drive = false;
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        base = machine::drive_root(p[0]);
        p.remove_prefix(2);
        drive = true;
    } else {
        std::error_code ec;
        base = fs::current_path(ec);
    }
    bool drive_c = base == machine::drive_root('c');
    std::string part;
    for (size_t i = 0; i <= p.size(); ++i) {
        // The end of the text counts as a separator, so the last part is stored too.
        if (i == p.size() || p[i] == '\\' || p[i] == '/') {
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part += p[i];
        }
    }
    size_t first = 0;
    // "C:\Windows\win.ini" thus starts at windows_dir() and only win.ini is left to look up.
    if (drive_c && !parts.empty() && strcasecmp(parts[0].c_str(), "windows") == 0) {
        base = machine::windows_dir();
        first = 1;
    }
    fs::path out = base;
    for (size_t i = first; i < parts.size(); ++i) {
        if (parts[i] == "..") {
            // A drive's root has no parent; the current directory has.
            if (out != base || !drive) out = out.parent_path();
            continue;
        }
        fs::path found = find_case_blind(out, parts[i]);
        out = found.empty() ? out / parts[i] : found;
    }
    return out;
}

}  // namespace win
