// SetErrorMode: which of the system's own error boxes a task wants. The
// stand-in shows none of them (a failed open or a critical error just
// fails), so each task's mode is only kept and given back.
#pragma once

#include "win16_types.h"

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// The mode before.
UINT SetErrorMode(UINT mode);

namespace win {
// Drops a task's mode (at its end).
void forget_error_mode(HTASK task);
}  // namespace win
