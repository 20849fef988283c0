// The drive options of a mount named by its own section [morav skerry
// <name>]: each key present changes the new entry; a bad value is reported
// and the current setting stays.
#pragma once

#include <cstdint>

#include "mount.h"

void read_drive_options(const char* name, sk::MNT_ENTRY& entry, const sk::SK_INFO& info,
                        uint16_t tsize, int read_limit);
