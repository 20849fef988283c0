// The geometry, colour and object-handle types of the drawing interface,
// shared by the window manager (window and client rectangles, invalid
// regions) and the GDI. GDI handles are small integers from the GDI's own
// table (never pointers), below 0x10000 so that 16-bit code can keep them in
// a word; handles 1 to 31 given as brushes stand for the system colours
// (COLOR_x + 1), as a window class's background brush may.
#pragma once

#include "win_types.h"

using COLORREF = DWORD;  // 0x00bbggrr

using HGDIOBJ = std::uint32_t;
using HDC = std::uint32_t;
using HPEN = std::uint32_t;
using HBRUSH = std::uint32_t;
using HFONT = std::uint32_t;
using HBITMAP = std::uint32_t;
using HRGN = std::uint32_t;
using HPALETTE = std::uint32_t;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

// Left and top inside, right and bottom outside, as everywhere in Windows.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }
constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
