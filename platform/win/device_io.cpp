/*
 * Opens devices and printer ports by name and carries writes and control codes to them.
 * CreateFileA sorts the name: a device name goes through find_device, which may load a module, and
 * the opener's object becomes a handle; other names go to the installed file opener. WriteFile and
 * DeviceIoControl turn the handle back into its object and call it. The device map and the file
 * opener share one mutex, which is released before any opener or module code runs.
 */
#include "device_io.h"

#include "last_error.h"

#include <dlfcn.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>

namespace win {
namespace {

std::mutex g_mutex;
// Made on first use, so a device can register from a static initialiser whatever the order in
// which those run.
std::map<std::string, DeviceOpener>& devices() {
    static auto* m = new std::map<std::string, DeviceOpener>();
    return *m;
}
FileOpener g_file_opener = nullptr;

std::string upper(std::string_view s) {
    std::string u(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 may be.
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// "LPT1".."LPT9", in any case; with `colon`, "LPT1:" too.
bool is_printer_port(std::string_view upper_name, bool colon) {
    if (colon && upper_name.size() == 5 && upper_name[4] == ':') upper_name.remove_suffix(1);
    return upper_name.size() == 4 && upper_name.substr(0, 3) == "LPT" && upper_name[3] >= '1' &&
           upper_name[3] <= '9';
}

// The modules of the devices this machine has installed: the file-system
// driver, which also captures the printer ports.
const char* device_module(const std::string& name) {
    if (name == "VSKERRY" || is_printer_port(name, false)) return "libsk_driver.so";
    return nullptr;
}

DeviceOpener find_device(const std::string& name) {
    {
        std::lock_guard lock(g_mutex);
        auto it = devices().find(name);
        if (it != devices().end()) return it->second;
    }
    const char* module = device_module(name);
    if (!module) return nullptr;
    // Loaded once and kept, as a loaded VxD stays; its initialiser registers it.
    const std::string path = std::string(SK_LIB_DIR) + "/" + module;
    // The lock must not be held here: the module's initialiser calls device_register, which takes
    // the same non-recursive mutex and would deadlock.
    if (!::dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL)) return nullptr;
    std::lock_guard lock(g_mutex);
    // Looked up afresh, since loading succeeds even if the module did not register this name; the
    // result is then null.
    auto it = devices().find(name);
    return it == devices().end() ? nullptr : it->second;
}

}  // namespace

void device_register(std::string_view name, DeviceOpener opener) {
    std::lock_guard lock(g_mutex);
    // Registering a name again replaces its opener; handles already open keep their objects.
    devices()[upper(name)] = opener;
}

BOOL DeviceObject::write(const void*, DWORD, DWORD* written) {
    *written = 0;
    SetLastError(ERROR_INVALID_FUNCTION);
    return FALSE;
}

void set_file_opener(FileOpener opener) {
    std::lock_guard lock(g_mutex);
    g_file_opener = opener;
}

}  // namespace win

HANDLE CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flags, HANDLE) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string_view n(name);
    std::string port = win::upper(n);
    const bool is_port = win::is_printer_port(port, true);
    // The size test means a bare "\\.\" with no name after it is not taken for a device.
    if (is_port || (n.size() > 4 && n.substr(0, 4) == "\\\\.\\")) {
        // Drops the colon, so "lpt1:" is looked up as "LPT1", the form device_module knows.
        if (is_port) port = port.substr(0, 4);
        win::DeviceOpener opener = win::find_device(is_port ? port : win::upper(n.substr(4)));
        // A port opens whatever the disposition, as a device does.
        const bool port_device = is_port || win::is_printer_port(win::upper(n.substr(4)), false);
        // CREATE_ALWAYS on "LPT1" passes, but on "\\.\VSKERRY" it gives ERROR_INVALID_PARAMETER;
        // with no opener the answer is ERROR_FILE_NOT_FOUND in both cases.
        if (!opener || (disposition != OPEN_EXISTING && !port_device)) {
            SetLastError(opener ? ERROR_INVALID_PARAMETER : ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // Stands if the opener returns null without setting an error of its own.
        DWORD error = ERROR_FILE_NOT_FOUND;
        std::shared_ptr<win::DeviceObject> object = opener(access, share, error);
        if (!object) {
            SetLastError(error);
            return INVALID_HANDLE_VALUE;
        }
        HANDLE h = win::handle_add(std::move(object));
        if (h == 0) return INVALID_HANDLE_VALUE;  // last error set by the table
        SetLastError(ERROR_SUCCESS);
        return h;
    }
    win::FileOpener files;
    {
        std::lock_guard lock(win::g_mutex);
        // Copied under the lock and called outside it, so the opener may itself call functions
        // that take the lock.
        files = win::g_file_opener;
    }
    if (files) return files(name, access, share, disposition, flags);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written, LPOVERLAPPED overlapped) {
    DWORD done = 0;
    // Cleared before the checks, so a caller sees 0 and not an old count when the call is refused.
    if (written) *written = 0;
    // A null buffer is accepted with size 0, and the empty write still reaches the device.
    if (overlapped || (!buffer && size)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto object = win::handle_get_as<win::DeviceObject>(file);
    if (!object) return FALSE;
    const BOOL ok = object->write(buffer, size, &done);
    if (written) *written = done;
    return ok;
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
                     LPDWORD returned, LPOVERLAPPED overlapped) {
    if (overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto object = win::handle_get_as<win::DeviceObject>(device);
    if (!object) return FALSE;
    // The device always gets a valid place for its count, even when the caller passed null for
    // returned.
    DWORD got = 0;
    BOOL ok = object->io_control(code, in, in_size, out, out_size, &got);
    if (returned) *returned = got;
    return ok;
}
