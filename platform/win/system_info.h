// What the system says about itself: its version, and where its Windows
// and system directories are.
#pragma once

#include "win_types.h"

// A 16-bit module is told 3.95 (0x5F03 in the low word, DOS 7.0 in the
// high word), as Windows 95 tells 16-bit programs. For 32-bit modules:
// Windows 95: major version 4 in the low byte, minor 0 in the next, the
// high bit set (not Windows NT) and the build number 950 in bits 16-30. The
// machine setting "windows.version" (major.minor, e.g. 3.95 or 3.10) stands
// for another system; "windows.nt = 1" clears the high bit.
DWORD GetVersion();

// "C:\WINDOWS" and "C:\WINDOWS\SYSTEM" (see dos_path.h for where they lie).
// The length copied without the NUL, or when the buffer is too small the
// size needed with it, as Windows returns them.
UINT GetWindowsDirectoryA(LPSTR buffer, UINT size);
UINT GetSystemDirectoryA(LPSTR buffer, UINT size);
