// OutputDebugString: the debugger's output, kept as ROOT/debug.log of the
// stand-in machine. Texts are appended exactly as given, one write each, so
// that lines of several processes do not interleave within a text.
#pragma once

#include "win_types.h"

void OutputDebugStringA(LPCSTR text);
