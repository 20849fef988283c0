/*
 * Works out the helper's full path and starts the program there as a detached process. The
 * directory comes from the registry, else from the provider's own module file, else from a fixed
 * default; a source that fails gives an empty string, which leads to the next. A failed start
 * shows a box and returns false.
 */
#include "start_helper.h"

#include "error_box.h"
#include "handles.h"
#include "modules.h"
#include "process.h"
#include "provider_state.h"
#include "registry.h"
#include "registry_settings.h"
#include "string_table.h"

#include <memory>
#include <new>

namespace sknp32 {
namespace {

constexpr DWORD kPathMax = 260;

// The registry's directory, quietly absent when the key or value is.
std::string registry_directory() {
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSkerryConfigKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return {};
    // Zeroed and one byte longer than the size passed to the query, so text stored without its
    // terminator still ends.
    char text[kPathMax + 1] = {};
    DWORD type = 0, size = kPathMax;
    const LONG rc = RegQueryValueExA(key, kHelperDirectoryValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS || type != REG_SZ) return {};
    return text;
}

// The directory of the provider's own module file.
std::string own_directory() {
    char file[kPathMax + 1] = {};
    const DWORD n = GetModuleFileNameA(provider_state().instance, file, kPathMax);
    // 0 means the call failed and a full buffer means the path was cut; both give an empty
    // directory.
    std::string path(file, n < kPathMax ? n : 0);
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string HelperPath() {
    std::string dir = registry_directory();
    if (dir.empty()) dir = own_directory();
    if (dir.empty()) dir = "C:\\WINDOWS\\SYSTEM";
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir + kHelperProgram;
}

bool StartHelper() {
    const std::string path = HelperPath();
    // Quoted, so that a directory with blanks stays one program name.
    std::string command_line = "\"" + path + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessA(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                       nullptr, &startup, &process)) {
        // Closing the handles does not end the helper; it only gives up this process's hold on it.
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return true;
    }
    // Without memory the box is skipped rather than an exception thrown through the start-up.
    std::unique_ptr<char[]> text(new (std::nothrow) char[kErrorBoxBufferSize]);
    if (text && LoadStringA(provider_state().instance, kHelperMissingText, text.get(),
                            static_cast<int>(kErrorBoxBufferSize)) > 0)
        ErrorBox("%s", text.get());
    return false;
}

}  // namespace sknp32
