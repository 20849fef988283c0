// The Windows registry, HKEY_LOCAL_MACHINE only: a file of the stand-in
// machine (ROOT/registry) shared by every process. Each call reads the file
// under a lock on ROOT/registry.lock; each change writes a new file and
// renames it into place, so a reader sees the old or the new registry,
// never half of one, and concurrent writers lose no update.
//
// Key and value names match without regard to case and keep the case they
// were created with. Values are text (REG_SZ), 32-bit numbers (REG_DWORD,
// little-endian) or bytes (REG_BINARY), stored as given.
//
// Results are the system's registry error numbers: ERROR_SUCCESS 0,
// ERROR_FILE_NOT_FOUND 2 (no such key or value), ERROR_ACCESS_DENIED 5 (a
// change through a key opened without KEY_SET_VALUE, or a key that the
// machine setting "registry.deny" names: a comma-separated list of key
// paths whose opening and creation are refused, with their subkeys),
// ERROR_INVALID_HANDLE 6, ERROR_INVALID_PARAMETER 87, ERROR_MORE_DATA 234
// (the buffer is too small; the size needed is given back),
// ERROR_NO_MORE_ITEMS 259, ERROR_BADDB 1009 (the registry file is damaged:
// nothing is written over it).
#pragma once

#include "process.h"
#include "win_types.h"

using HKEY = std::uint32_t;
using PHKEY = HKEY*;
using REGSAM = DWORD;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr HKEY HKEY_USERS = 0x80000003u;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;


// Registry values are limited so that one bad caller cannot grow the shared
// file without bound.
constexpr DWORD kRegMaxValueBytes = 64 * 1024;
constexpr size_t kRegMaxNameChars = 255;

LONG RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD reserved, LPSTR key_class, DWORD options, REGSAM access,
                     SECURITY_ATTRIBUTES* security, PHKEY result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);
// With `data` null, only the type and the size are given back. `name` null
// or empty is the key's default value.
LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
LONG RegDeleteValueA(HKEY key, LPCSTR name);
// Values in the order they were made; `name_size` counts characters with
// the NUL going in and without it coming out.
LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD data_size);
