// The router's device service: which local device a name is. A: to Z: are
// disks 1 to 26, LPT1 to LPT9 printers 1 to 9 (names without regard to case,
// a trailing ':' allowed); anything else is ERROR_BAD_DEVICE (1200). `type`
// gets RESOURCETYPE_DISK or RESOURCETYPE_PRINT.
#pragma once

#include "win_types.h"

extern "C" DWORD NPSDeviceGetNumberA(LPSTR local_name, LPDWORD number, LPDWORD type);
