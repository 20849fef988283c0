// The profile calls of Windows, on private ini files and on the machine's
// WIN.INI, with Windows' semantics:
// - a file named without a path lies in the Windows directory; other names
//   are DOS paths on the stand-in's drives (or host paths);
// - reads never fail: a missing file, section or key, a directory given as
//   the file or an unreadable file gives the default (trailing blanks of
//   the default dropped; a null default is "");
// - a null key lists the section's keys, a null section the file's
//   sections, each name ended by a NUL and the list by another; a list cut
//   to the buffer keeps its last name's start and ends in two NULs, the
//   result then size - 2;
// - a null value deletes the key, a null key the section; all three null
//   flush and, as Windows 95 answers a flush, return FALSE;
// - writes change the file whole or not at all (profile_files.h). Names
//   that would break the file's lines (a CR or LF anywhere, '=' in a key,
//   ']' in a section) and values with a CR or LF are refused with FALSE.
#pragma once

#include "win16_types.h"

#include <string>

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size,
                               LPCSTR file);
// The key's value read as a decimal number with an optional sign (0 when it
// has no digits); `fallback` only when the key is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, int fallback, LPCSTR file);
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

DWORD GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, DWORD size);
UINT GetProfileIntA(LPCSTR section, LPCSTR key, int fallback);
BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);

// The 16-bit names.
inline int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, int size,
                                   LPCSTR file) {
    return static_cast<int>(GetPrivateProfileStringA(section, key, fallback, buffer,
                                                     size < 0 ? 0 : static_cast<DWORD>(size), file));
}
inline UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int fallback, LPCSTR file) {
    return GetPrivateProfileIntA(section, key, fallback, file);
}
inline BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
    return WritePrivateProfileStringA(section, key, value, file);
}
inline int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer, int size) {
    return static_cast<int>(GetProfileStringA(section, key, fallback, buffer, size < 0 ? 0 : static_cast<DWORD>(size)));
}
inline UINT GetProfileInt(LPCSTR section, LPCSTR key, int fallback) { return GetProfileIntA(section, key, fallback); }
inline BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WriteProfileStringA(section, key, value);
}

namespace win {
// The host file that a profile name stands for; empty when the name is no
// path on the machine.
std::string profile_host_path(LPCSTR file);
}  // namespace win
