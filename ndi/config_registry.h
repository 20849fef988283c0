// The record and the registry, through setup's registry calls: reading at
// creation (each bad text told once and replaced by its default) and
// writing at installation.
#pragma once

#include "skerry_config.h"
#include "win_types.h"

namespace ndi {

// Reads every value of the key over the record's current contents (the
// defaults); a missing key or value leaves them.
void read_config(SKERRY_CONFIG& c);

// Writes every setting in the order the driver's tools expect, each a text
// with its NUL. Failures of single values are not reported; the result is
// the key's creation result (0 when it was had).
[[nodiscard]] LONG write_config(const SKERRY_CONFIG& c);

}  // namespace ndi
