// The version calls of 16-bit Windows (VER.DLL) over the version resources
// of the suite's modules (version_resource.h). A file is named by a DOS
// path, or by a bare name that LoadLibrary would find; the installed
// libraries stand in the system directory as modules.h says.
#pragma once

#include "win16_types.h"

constexpr UINT VFFF_ISSHAREDFILE = 0x0001;
constexpr DWORD VFF_CURNEDEST = 0x0001;
constexpr DWORD VFF_FILEINUSE = 0x0002;
constexpr DWORD VFF_BUFFTOOSMALL = 0x0004;

// The bytes of the file's version resource; 0 when it has none. The
// handle is set to 0 and is not used.
DWORD GetFileVersionInfoSize(LPCSTR file, DWORD* handle);
// Copies at most `size` bytes of the resource; FALSE when there is none.
BOOL GetFileVersionInfo(LPCSTR file, DWORD handle, DWORD size, LPVOID data);
// A value of the resource (version_resource.h names the sub-blocks); the
// pointer points into `block`. FALSE when there is no such value.
BOOL VerQueryValue(const void* block, LPCSTR sub_block, LPVOID* value, UINT* size);
// Where a file is (`current`: the directory of the copy found, "" when
// none) and where it should go (`destination`: the system directory for a
// shared file, else `app_dir`). The copy is looked for in `app_dir`, then
// `win_dir`, then the system directory. Each buffer's length goes in and
// the length needed (with the NUL) comes out; VFF_BUFFTOOSMALL when one
// did not fit, VFF_CURNEDEST when the copy is elsewhere than the
// destination.
DWORD VerFindFile(UINT flags, LPCSTR file, LPCSTR win_dir, LPCSTR app_dir, LPSTR current, UINT* current_size,
                  LPSTR destination, UINT* destination_size);
