// The types of the 16-bit Windows calls. Handles are 16-bit values carried
// in the stand-in's 32-bit handle type, so that the callers can keep them
// in the 16-bit words of their records; a far pointer is an ordinary
// pointer.
#pragma once

#include "win_types.h"

#include <cstddef>

using HGLOBAL = HANDLE;
using HLOCAL = HANDLE;
using HFILE = int;

constexpr HFILE HFILE_ERROR = -1;
