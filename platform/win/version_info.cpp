/*
 * Answers the Windows version calls from the version resource kept in a section of a module's ELF
 * file. GetFileVersionInfoSize and GetFileVersionInfo each go from the DOS name to a host file and
 * read the section afresh, so nothing is held between the two calls. VerQueryValue works only on
 * the caller's copy, and the pointer it gives lives as long as that buffer. VerFindFile stands
 * apart: it compares directories and reads no resource.
 */
#include "version_info.h"

#include "ansi_case.h"
#include "dos_files.h"
#include "elf_section.h"
#include "modules.h"
#include "version_resource.h"

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxResource = 0xFFFF;  // a block's length is a 16-bit word
constexpr const char* kSection = ".sk_version";

bool has_path(std::string_view name) { return name.find_first_of("\\/:") != std::string_view::npos; }

// The host file a name stands for, as LoadLibrary would find it.
std::string host_of(LPCSTR file) {
    if (!file || !*file) return {};
    if (has_path(file)) {
        std::string host;
        struct stat st{};
        if (dos::map_path(file, host) == 0 && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return host;
    }
    // Reached for a bare name, but also for a path that maps to no regular file.
    return win::module_library(file);
}

// The file's resource, cut to its root block; empty when it has none.
std::vector<std::uint8_t> resource_of(LPCSTR file) {
    std::vector<std::uint8_t> bytes;
    std::string host = host_of(file);
    if (host.empty() || !win::elf_file_section(host, kSection, kMaxResource, bytes) || bytes.size() < 4) return {};
    // The root block's first word is its whole length, low byte first: 9C 00 gives 156. Section
    // bytes after that are cut off; a length beyond the section counts as no resource.
    size_t length = static_cast<size_t>(bytes[0] | (bytes[1] << 8));
    if (length > bytes.size()) return {};
    bytes.resize(length);
    const std::uint8_t* value = nullptr;
    size_t size = 0;
    if (!win::query_version_value(bytes.data(), bytes.size(), "\\", value, size)) return {};
    return bytes;
}

std::string without_trailing_backslash(std::string dir) {
    while (dir.size() > 3 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
    return dir;
}

// `dir` must not be empty, because its last character is read; VerFindFile tests that first.
bool file_there(const std::string& dir, LPCSTR file) {
    std::string path = dir + (dir.back() == '\\' ? "" : "\\") + file;
    std::string host;
    struct stat st{};
    if (dos::map_path(path, host) == 0 && ::stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
    // The installed libraries stand in the system directory.
    return win::ansi_iequal(without_trailing_backslash(dir), "C:\\WINDOWS\\SYSTEM") && !win::module_library(file).empty();
}

DWORD put(const std::string& text, LPSTR buffer, UINT* size) {
    UINT room = size ? *size : 0;
    // Stored before the fit is tested, so a caller learns the needed length from a failed call
    // too. A null `size` counts as no room.
    if (size) *size = static_cast<UINT>(text.size() + 1);
    if (!buffer || room < text.size() + 1) {
        if (buffer && room) buffer[0] = '\0';
        return VFF_BUFFTOOSMALL;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

}  // namespace

DWORD GetFileVersionInfoSize(LPCSTR file, DWORD* handle) {
    if (handle) *handle = 0;
    return static_cast<DWORD>(resource_of(file).size());
}

BOOL GetFileVersionInfo(LPCSTR file, DWORD, DWORD size, LPVOID data) {
    std::vector<std::uint8_t> bytes = resource_of(file);
    if (bytes.empty() || !data) return FALSE;
    std::memcpy(data, bytes.data(), size < bytes.size() ? size : bytes.size());
    return TRUE;
}

BOOL VerQueryValue(const void* block, LPCSTR sub_block, LPVOID* value, UINT* size) {
    if (!block || !sub_block || !value) return FALSE;
    auto* data = static_cast<const std::uint8_t*>(block);
    size_t length = static_cast<size_t>(data[0] | (data[1] << 8));
    const std::uint8_t* found = nullptr;
    size_t found_size = 0;
    if (!win::query_version_value(data, length, sub_block, found, found_size)) return FALSE;
    *value = const_cast<std::uint8_t*>(found);
    if (size) *size = static_cast<UINT>(found_size);
    return TRUE;
}

DWORD VerFindFile(UINT flags, LPCSTR file, LPCSTR win_dir, LPCSTR app_dir, LPSTR current, UINT* current_size,
                  LPSTR destination, UINT* destination_size) {
    std::string found;
    if (file && *file)
        for (LPCSTR dir : {app_dir, win_dir, static_cast<LPCSTR>("C:\\WINDOWS\\SYSTEM")}) {
            if (dir && *dir && file_there(dir, file)) {
                found = without_trailing_backslash(dir);
                break;
            }
        }
    std::string dest = without_trailing_backslash((flags & VFFF_ISSHAREDFILE) ? "C:\\WINDOWS\\SYSTEM" : (app_dir ? app_dir : ""));
    // Both calls run, since | does not short-circuit, so both lengths are filled in even when the
    // first buffer is too small.
    DWORD result = put(found, current, current_size) | put(dest, destination, destination_size);
    // Without a copy there is nothing to compare, so the flag stays clear.
    if (!found.empty() && !win::ansi_iequal(found, dest)) result |= VFF_CURNEDEST;
    if (file && *file && GetModuleHandleA(file) != 0) result |= VFF_FILEINUSE;
    return result;
}
