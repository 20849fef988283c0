/*
 * Resolves a file name to a full DOS path, checks that the file is there, and then answers with
 * the file itself if it is a program or with the program its extension is associated with. The
 * association's first word comes from split_program, and find_program searches for it. Both
 * outcomes leave through answer, which copies the path into the caller's buffer.
 */
#include "find_executable.h"

#include "ansi_case.h"
#include "dos_files.h"
#include "dos_full_path.h"
#include "modules.h"
#include "profiles.h"

#include <sys/stat.h>

#include <cstring>

namespace {

constexpr size_t kMaxPath = 144;
constexpr HINSTANCE kFound = 33;  // what the 16-bit shell answers on success

bool has_path(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

// 0 file, 1 missing file, 2 missing directory
int state_of(const std::string& full) {
    std::string host;
    if (dos::map_path(full, host) != 0) return 2;
    struct stat st{};
    // Something that exists but is no regular file, such as a directory, counts as a missing file.
    if (::stat(host.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? 0 : 1;
    std::string parent = host.substr(0, host.rfind('/'));
    return ::stat(parent.c_str(), &st) == 0 ? 1 : 2;
}

std::string join(std::string_view dir, std::string_view name) {
    std::string out(dir);
    // No backslash goes in after a colon: "C:" and "a.txt" give "C:a.txt", not a path from the
    // root.
    if (!out.empty() && out.back() != '\\' && out.back() != ':') out += '\\';
    return out + std::string(name);
}

std::string extension_of(std::string_view name) {
    size_t slash = name.find_last_of("\\/:");
    size_t dot = name.rfind('.');
    // A dot before the last separator belongs to a directory, so "C:\A.B\FILE" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return std::string(name.substr(dot + 1));
}

bool is_program(std::string_view ext) {
    for (const char* p : {"exe", "com", "bat", "pif"})
        if (win::ansi_iequal(ext, p)) return true;
    return false;
}

// The full DOS path of a program an association names; empty when none.
std::string find_program(const std::string& program, LPCSTR directory) {
    std::string full;
    if (has_path(program)) return win::dos_full_path(program, full) == 0 && state_of(full) == 0 ? full : std::string();
    // The first hit wins. A null directory becomes an empty one, and join then leaves the name
    // bare, just as for the current directory.
    for (std::string_view dir : {std::string_view(directory ? directory : ""), std::string_view(""),
                                 std::string_view("C:\\WINDOWS"), std::string_view("C:\\WINDOWS\\SYSTEM")}) {
        if (win::dos_full_path(join(dir, program), full) == 0 && state_of(full) == 0) return full;
    }
    // Asked last, so a file found on disk goes before an installed module. This path is returned
    // without a state_of check.
    if (!win::module_library(program).empty()) {
        std::string name = program;
        AnsiUpper(name.data());
        return "C:\\WINDOWS\\SYSTEM\\" + name;
    }
    return {};
}

HINSTANCE answer(const std::string& path, LPSTR result) {
    // The buffer holds 143 characters and the closing zero. A longer path is refused whole rather
    // than cut.
    if (path.size() >= kMaxPath) return SE_ERR_PNF;
    std::memcpy(result, path.c_str(), path.size() + 1);
    return kFound;
}

}  // namespace

void win::split_program(std::string_view line, std::string& program, std::string& tail) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    program.clear();
    if (i < line.size() && line[i] == '"') {
        // Without a closing quote the rest of the line is the program and the tail is empty.
        size_t close = line.find('"', i + 1);
        program = std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') program += line[i++];
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    tail = std::string(line.substr(i));
}

HINSTANCE FindExecutable(LPCSTR file, LPCSTR directory, LPSTR result) {
    if (!result) return SE_ERR_FNF;
    // Cleared before the other checks, so each later failure leaves an empty string.
    result[0] = '\0';
    if (!file || !*file) return SE_ERR_FNF;
    std::string full;
    std::string named = has_path(file) || !directory || !*directory ? std::string(file) : join(directory, file);
    if (win::dos_full_path(named, full) != 0) return SE_ERR_PNF;
    switch (state_of(full)) {
        case 1: return SE_ERR_FNF;
        case 2: return SE_ERR_PNF;
        default: break;
    }
    std::string ext = extension_of(full);
    if (is_program(ext)) return answer(full, result);
    if (ext.empty()) return SE_ERR_NOASSOC;
    char value[256];
    GetProfileString("Extensions", ext.c_str(), "", value, sizeof value);
    std::string program;
    std::string rest;
    // Only the program is used: "viewer.exe ^.gif" gives "viewer.exe", and the "^.gif" in rest is
    // dropped.
    win::split_program(value, program, rest);
    if (program.empty()) return SE_ERR_NOASSOC;
    std::string found = find_program(program, directory);
    if (found.empty()) return SE_ERR_FNF;
    return answer(found, result);
}
