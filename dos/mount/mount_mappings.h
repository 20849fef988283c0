// The long-name mappings of [morav skerry], registered on a new drive.
#pragma once

#include <cstdint>

#include "mount.h"

// Every mapping line in file order: "alias long-name" (alias given, mode 1)
// or "long-name" (alias chosen by the redirector, mode 0). A failed mapping
// is reported by sk_map_name and the loop goes on.
void add_mappings(uint16_t drive_id, sk::SK_INFO& info);
