#include "drives16.h"

#include "dos_drives.h"
#include "dos_volumes.h"
#include "system_info.h"

#include <cctype>
#include <cstdlib>

UINT GetDriveType(int drive) {
    switch (dos::drive_kind(drive)) {
        case dos::DriveKind::removable: return DRIVE_REMOVABLE;
        case dos::DriveKind::fixed:
        case dos::DriveKind::ramdrive: return DRIVE_FIXED;
        case dos::DriveKind::remote:
        case dos::DriveKind::cdrom: return DRIVE_REMOTE;
        default: return 0;
    }
}

// A value counts only when it starts with a letter and a colon: TEMP=d:\tmp gives 'D', while
// TEMP=/tmp falls through to TMP.
BYTE GetTempDrive(char) {
    for (const char* var : {"TEMP", "TMP"}) {
        const char* v = std::getenv(var);
        if (v && std::isalpha(static_cast<unsigned char>(v[0])) && v[1] == ':')
            return static_cast<BYTE>(std::toupper(static_cast<unsigned char>(v[0])));
    }
    return static_cast<BYTE>('A' + dos::current_drive());
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) { return GetWindowsDirectoryA(buffer, size); }
UINT GetSystemDirectory(LPSTR buffer, UINT size) { return GetSystemDirectoryA(buffer, size); }
