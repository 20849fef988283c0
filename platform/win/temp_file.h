// GetTempFileName of 16-bit Windows: DIR\PREFuuuu.TMP, the prefix's first
// three characters and the unique number in four hexadecimal digits. The
// directory is the root of the given drive when its TF_FORCEDRIVE bit is
// set (drive 0: the current drive); otherwise TMP's directory (else
// TEMP's) when it names an existing one, else the given drive's root.
// With a unique number of 0 the number is taken from the clock and raised
// until the name is new, and the file is made, empty; another number only
// forms the name.
#pragma once

#include "win16_types.h"

constexpr BYTE TF_FORCEDRIVE = 0x80;

// The unique number used, 0 on failure. `out` takes at least 144 bytes.
UINT GetTempFileName(BYTE drive, LPCSTR prefix, UINT unique, LPSTR out);
