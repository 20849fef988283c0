/*
 * Answers which Windows version and which directories a program sees, from built-in defaults that
 * the machine settings can override for the version.
 */
#include "system_info.h"

#include "machine.h"
#include "pack16.h"

#include <cstdlib>
#include <cstring>

namespace {

// For the 10 characters of C:\WINDOWS, a size of 11 copies and returns 10; a size of 10 leaves the
// buffer untouched and returns 11.
UINT copy_out(const char* text, LPSTR buffer, UINT size) {
    UINT n = static_cast<UINT>(std::strlen(text));
    if (!buffer || size <= n) return n + 1;
    std::memcpy(buffer, text, n + 1);
    return n;
}

}  // namespace

DWORD GetVersion() {
    // A 16-bit program is told Windows 3.95 (Windows 95 as 16-bit programs
    // see it) with DOS 7.0 in the high word.
    if (SK_CALLER_BITS() == 16 && !machine::setting("windows.version")) return 0x07005F03u;
    DWORD major = 4, minor = 0;
    if (auto v = machine::setting("windows.version"); v && !v->empty()) {
        // Both parts are decimal numbers, so 3.10 gives minor 10. Trailing text or a part above
        // 255 keeps 4.0.
        char* end = nullptr;
        unsigned long ma = std::strtoul(v->c_str(), &end, 10);
        unsigned long mi = 0;
        if (end && *end == '.') mi = std::strtoul(end + 1, &end, 10);
        if (end && *end == '\0' && ma <= 255 && mi <= 255) {
            major = static_cast<DWORD>(ma);
            minor = static_cast<DWORD>(mi);
        }
    }
    DWORD build = (major == 4 && minor == 0) ? 950 : 0;
    DWORD not_nt = machine::setting_number("windows.nt", 0) ? 0 : 0x80000000u;
    // By default 0x80000000, 950 (0x3B6) shifted up and 4 make 0x83B60004.
    return not_nt | (build << 16) | (minor << 8) | major;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) { return copy_out("C:\\WINDOWS", buffer, size); }
UINT GetSystemDirectoryA(LPSTR buffer, UINT size) { return copy_out("C:\\WINDOWS\\SYSTEM", buffer, size); }
