// What the drawing interface adds to the basic types (win_types.h holds
// the geometry, COLORREF and the GDI handle types, which the window
// manager shares). GDI handles are small integers from the GDI's own table
// (never pointers), below 0x10000 so that 16-bit code can keep them in a
// word; handles 1 to 31 given as brushes stand for the system colours
// (COLOR_x + 1), as a window class's background brush may.
#pragma once

#include "win_types.h"

using LPSIZE = SIZE*;

constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
