/*
 * Classifies a device name by its length and characters alone, without asking the system whether
 * the device exists. The outputs are written only when the name is accepted, so a caller's values
 * survive a refusal.
 */
#include "device_number.h"

#include "np_records.h"

#include <cctype>
#include <cstring>

extern "C" DWORD NPSDeviceGetNumberA(LPSTR name, LPDWORD number, LPDWORD type) {
    if (!name || !number || !type) return ERROR_INVALID_PARAMETER;
    size_t n = std::strlen(name);
    auto up = [&](size_t i) { return std::toupper(static_cast<unsigned char>(name[i])); };
    if (n == 2 && name[1] == ':' && up(0) >= 'A' && up(0) <= 'Z') {
        *number = static_cast<DWORD>(up(0) - 'A' + 1);
        *type = RESOURCETYPE_DISK;
        return WN_SUCCESS;
    }
    // Drops the optional colon, so "lpt9:" is tested as the four characters "lpt9". Drive names
    // were handled above because their colon is required.
    if (n == 5 && name[4] == ':') --n;
    if (n == 4 && up(0) == 'L' && up(1) == 'P' && up(2) == 'T' && name[3] >= '1' && name[3] <= '9') {
        *number = static_cast<DWORD>(name[3] - '0');
        *type = RESOURCETYPE_PRINT;
        return WN_SUCCESS;
    }
    return ERROR_BAD_DEVICE;
}
