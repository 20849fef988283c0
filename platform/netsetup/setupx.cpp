#include "setupx.h"

#include "dll_exports.h"

extern "C" {

LONG WINAPI SURegCloseKey(HKEY key) { return RegCloseKey(key); }

LONG WINAPI SURegCreateKey(HKEY key, LPCSTR subkey, HKEY* result) {
    // Received and dropped, as this call has no parameter to report it through.
    DWORD disposition = 0;
    return RegCreateKeyExA(key, subkey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result,
                           &disposition);
}

LONG WINAPI SURegOpenKey(HKEY key, LPCSTR subkey, HKEY* result) {
    // SURegSetValueEx on this handle needs KEY_SET_VALUE, which KEY_ALL_ACCESS includes.
    return RegOpenKeyExA(key, subkey, 0, KEY_ALL_ACCESS, result);
}

LONG WINAPI SURegQueryValueEx(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
    return RegQueryValueExA(key, name, reserved, type, data, size);
}

LONG WINAPI SURegSetValueEx(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
    return RegSetValueExA(key, name, reserved, type, data, size);
}
}

// Callers may bind by these numbers, so they must stay fixed.
SK_EXPORT_TABLE(
    SK_EXPORT(SURegCloseKey, 39),
    SK_EXPORT(SURegCreateKey, 40),
    SK_EXPORT(SURegOpenKey, 47),
    SK_EXPORT(SURegQueryValueEx, 50),
    SK_EXPORT(SURegSetValueEx, 53))
