/*
 * Paints solid rectangles, text-drawn glyphs, one-pixel borders and embossed text through plain
 * GDI calls. Most shapes come down to FillRect: sides goes through fill, check_mark through glyph.
 * Brushes created here are deleted before the helper returns, and embossed_text puts the context's
 * text colour and background mode back.
 */
#include "gdi_look_paint.h"

#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_objects.h"
#include "gdi_rect.h"
#include "gdi_sys_colours.h"

#include <cstring>

namespace gdi::look {

void fill(HDC dc, const RECT& r, COLORREF c) {
    if (IsRectEmpty(&r)) return;
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The colour index plus one is itself a brush handle, so nothing is created or deleted here.
void fill_sys(HDC dc, const RECT& r, int sys_colour) {
    FillRect(dc, &r, static_cast<HBRUSH>(sys_colour + 1));
}

void glyph(HDC dc, int x, int y, std::initializer_list<const char*> rows, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    int row = 0;
    for (const char* s : rows) {
        int n = static_cast<int>(std::strlen(s));
        for (int i = 0; i < n;) {
            if (s[i] != '#') {
                ++i;
                continue;
            }
            // Joins neighbouring '#' into one rectangle: "##.###." takes two FillRect calls, not
            // five.
            int j = i;
            while (j < n && s[j] == '#') ++j;
            RECT r{x + i, y + row, x + j, y + row + 1};
            FillRect(dc, &r, b);
            i = j;
        }
        ++row;
    }
    DeleteObject(b);
}

void check_mark(HDC dc, int x, int y, COLORREF c) {
    glyph(dc, x, y, {"......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#...."}, c);
}

void sides(HDC dc, const RECT& r, COLORREF tl, COLORREF br) {
    if (IsRectEmpty(&r)) return;
    // The strips don't overlap: on a 10 x 10 rectangle the top covers x 0 to 8, the left y 1 to 8,
    // the right all ten rows and the bottom x 0 to 8.
    fill(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, tl);
    fill(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, tl);
    fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    fill(dc, RECT{r.left, r.bottom - 1, r.right - 1, r.bottom}, br);
}

int embossed_text(HDC dc, const char* text, RECT r, UINT format) {
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF old = SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    // The highlight goes first so that the grey text covers it where they overlap.
    DrawTextA(dc, text, -1, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    int h = DrawTextA(dc, text, -1, &r, format);
    SetTextColor(dc, old);
    SetBkMode(dc, mode);
    return h;
}

}  // namespace gdi::look
