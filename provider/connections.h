// The provider's view of the driver's mount table: finding a connection by
// local or remote name, reading entries by index, disconnecting.
#pragma once

#include "mount.h"
#include "win_types.h"

#include <cstdint>

namespace sknp32 {

inline constexpr DWORD kTypeDisk = 1;
inline constexpr DWORD kTypePrinter = 2;

// The entry of a local device name (A:, LPT1) or of a remote name (both
// kinds searched) and its type (1 disk, 2 printer); 2250 when there is none.
DWORD FindConnection(const char* name, sk::MNT_ENTRY& entry, DWORD& type);

// Request 5 by mount-table index with the kinds given (sk::SEL_DISK,
// sk::SEL_PRINTER). An entry that is not in use comes back without
// MNT_IN_USE; every caller treats it as an empty slot.
uint32_t ReadMountEntry(uint8_t index, uint16_t kinds, sk::MNT_ENTRY& entry);

// Request 4 for the entry: 0, or 1 when the request fails.
int DoUnmount(const sk::MNT_ENTRY& entry);

// mnt_dir (//host/path) in the router's form: the first two characters
// made backslashes, the first '/' from the third character on made a
// backslash, and one '/' directly behind it removed.
void RouterRemoteName(const char* mnt_dir, char* out, size_t size);

}  // namespace sknp32
