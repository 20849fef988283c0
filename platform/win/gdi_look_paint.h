// Small drawing helpers of the look painters (inside the GDI only).
#pragma once

#include "gdi_types.h"

#include <initializer_list>

namespace gdi::look {

void fill(HDC dc, const RECT& r, COLORREF c);
void fill_sys(HDC dc, const RECT& r, int sys_colour);
// A glyph drawn from rows of text, '#' a pixel of the colour, anything
// else left alone; (x, y) is its top-left pixel.
void glyph(HDC dc, int x, int y, std::initializer_list<const char*> rows, COLORREF c);
// The 7 x 7 check mark of check boxes and menus.
void check_mark(HDC dc, int x, int y, COLORREF c);
// The four one-pixel sides of a rectangle: top and left in one colour,
// right and bottom (corners included) in the other.
void sides(HDC dc, const RECT& r, COLORREF top_left, COLORREF bottom_right);
// Text drawn embossed, as disabled labels are: the highlight one pixel
// down and right, then the grey text.
int embossed_text(HDC dc, const char* text, RECT r, UINT format);

}  // namespace gdi::look
