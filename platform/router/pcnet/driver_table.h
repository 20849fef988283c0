// pcnet's own view of the driver's mount table: the settings record and the
// entries by index, read through the device \\.\VSKERRY as any Windows
// program would. Each call opens and closes the device; 0 or the driver's
// (or CreateFile's) status.
#pragma once

#include "mount.h"

#include <cstdint>

namespace pcnet {

uint32_t read_sk_info(sk::SK_INFO& info);
uint32_t read_entry(uint8_t index, sk::MNT_ENTRY& entry);

}  // namespace pcnet
