/*
 * Builds the remote names of a server's exports and printers; the form returning a string goes
 * through the one filling a buffer, so the two cannot differ.
 */
#include "enum_names.h"

#include <cctype>

namespace sknp32 {

namespace {

// A letter, ':', then a backslash or the end: a PC server's own path.
bool looks_like_dos_path(std::string_view dir) {
    return dir.size() >= 2 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':' &&
           (dir.size() == 2 || dir[2] == '\\');
}

}  // namespace

void ExportRemoteName(std::string_view host, std::string_view dir, std::string& name) {
    name.assign("\\\\").append(host).append("\\");
    // Marks where the directory starts, so the slash turn leaves the backslashes around the host
    // alone: D:\DATA on host h gives \\h\D:/DATA.
    const size_t at = name.size();
    name.append(dir);
    if (looks_like_dos_path(dir))
        for (size_t i = at; i < name.size(); ++i)
            if (name[i] == '\\') name[i] = '/';
}

std::string ExportRemoteName(std::string_view host, std::string_view dir) {
    std::string name;
    ExportRemoteName(host, dir, name);
    return name;
}

std::string PrinterRemoteName(std::string_view host, std::string_view printer) {
    std::string name = "\\\\";
    name.append(host).append("\\/").append(printer);
    return name;
}

}  // namespace sknp32
