// The drive calls of 16-bit Windows over the DOS stand-in's drives
// (dos_drives.h, dos_volumes.h). Drives count from 0 = A:.
#pragma once

#include "win16_types.h"

constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;

// 0 for a drive that does not exist. A CD-ROM drive answers DRIVE_REMOTE,
// as the CD-ROM extension is a redirector to Windows; a RAM drive
// DRIVE_FIXED.
UINT GetDriveType(int drive);
// The drive letter of the temporary files: TEMP's (else TMP's) drive when
// it names one, else the current drive. The argument is not used.
BYTE GetTempDrive(char unused);

// The 16-bit names of the directory calls (system_info.h).
UINT GetWindowsDirectory(LPSTR buffer, UINT size);
UINT GetSystemDirectory(LPSTR buffer, UINT size);
