// The provider's registry helpers, all under HKEY_LOCAL_MACHINE. Each
// returns the system's registry error code (0 success) and reports what the
// user must know through ErrorBox; callers only decide what to do next.
//
// A value that is missing keeps the caller's setting without a message; a
// value whose text or type cannot be used shows its message (where one is
// named below) and keeps the setting too, returning ERROR_INVALID_DATA so
// that nothing is stored from it.
#pragma once

#include "win_types.h"

#include <memory>

namespace sknp32 {

inline constexpr const char* kLogonKey = "Network\\Logon";
inline constexpr const char* kSkerryConfigKey = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";
inline constexpr const char* kMstcpKey = "System\\CurrentControlSet\\Services\\VxD\\MSTCP";
inline constexpr const char* kTimeZoneKey = "System\\CurrentControlSet\\control\\TimeZoneInformation";

inline constexpr DWORD ERROR_INVALID_DATA = 13;

// Opens the key for reading, queries the value, closes the key. With a null
// buffer a value that exists gives ERROR_MORE_DATA and its size. A key that
// cannot be opened shows "Unable to open registry key %s\n" (with the
// security remark when access is denied).
LONG ReadRegValue(LPCSTR key, LPCSTR name, DWORD* type, BYTE* buffer, DWORD* size);

// A value read whole into a zero-filled buffer of its own. The buffer is
// one byte longer than the value, so a text value is always NUL-terminated
// even when it was stored without its NUL; `size` is the value's own size.
struct RegData {
    DWORD type = 0;
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes;
    const char* text() const { return reinterpret_cast<const char*>(bytes.get()); }
};
// Queries the size, allocates, reads again. ERROR_NOT_ENOUGH_MEMORY when the
// buffer cannot be had; any other failure leaves `data` empty.
LONG ReadRegAlloc(LPCSTR key, LPCSTR name, RegData& data);

// Reads into the caller's buffer, NUL-terminated within `size` (a text that
// fills the buffer without its NUL loses its last character). A buffer too
// small gives ERROR_MORE_DATA quietly; any other failure shows "Could not
// retrieve registry entry '%s'\n".
LONG GetRegString(LPCSTR key, LPCSTR name, LPSTR buffer, DWORD size);

// Text "1" gives 1 and "0" gives 0, any other text shows "The registry entry
// %s is set to an invalid value.\n"; binary data gives 1 when its first
// 32-bit word is nonzero. Other types, and bad texts, leave `result`.
LONG GetRegBool(LPCSTR key, LPCSTR name, int& result);

// Text read by ParseRegNumber (a bad one shows "The registry entry %s is set
// to an invalid value.\n"), binary data and 32-bit numbers by their first
// 32-bit word. Other types, and bad texts, leave `result`.
LONG GetRegValue(LPCSTR key, LPCSTR name, LONG& result);

// GetRegValue, then the value is stored into `destination`, a little-endian
// field of `width` bytes (1, 2 or 4, as the driver's records hold them),
// when it lies in [min, max] or both bounds are 0; otherwise "The value for
// registry entry %s is out of range.\n" and nothing is stored. Returns the
// read's error only.
LONG GetRegNumber(LPCSTR key, LPCSTR name, LONG min, LONG max, void* destination, unsigned width);

// GetRegBool into a fresh 0, then `bit` is set (result 1) or cleared in the
// little-endian word of `width` bytes (2 or 4); nothing changes when the
// read failed.
LONG SetRegFlag(LPCSTR key, LPCSTR name, DWORD bit, void* word, unsigned width);

// Creates or opens the key for writing and sets a text value of `size`
// bytes (the text and its NUL). A failed open or set shows "Unable to open
// %s Key\n" (with the security remark when access is denied).
LONG SetRegString(LPCSTR key, LPCSTR name, LPCSTR text, DWORD size);

}  // namespace sknp32
