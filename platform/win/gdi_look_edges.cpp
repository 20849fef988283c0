/*
 * Implements the DrawEdge and DrawFrameControl calls with plain coloured rectangles and small
 * pixel pictures, and supplies the two fonts used for captions and menus. DrawEdge paints up to
 * two one-pixel rings from the outside in, shrinking a working rectangle after each.
 * DrawFrameControl picks a painter by control type; button faces and check boxes are themselves
 * built on DrawEdge. System colours are looked up at each paint, so the fonts are the only thing
 * kept between calls.
 */
#include "gdi_look.h"

#include "gdi_look_paint.h"
#include "gdi_objects.h"
#include "gdi_rect.h"
#include "gdi_sys_colours.h"
#include "gdi_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gdi::look;

namespace {

COLORREF sys(int i) { return GetSysColor(i); }

// The colours of one edge: top-left and bottom-right.
void edge_colours(UINT part, UINT flags, COLORREF& tl, COLORREF& br) {
    // DrawEdge passes either the outer bits or the inner bits, not both, so one test for outer is
    // enough.
    bool outer = part & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    bool raised = part & (BDR_RAISEDOUTER | BDR_RAISEDINNER);
    // Mono is tested before flat, and both before the raised and sunken colours, so mono wins when
    // flags are combined.
    if (flags & BF_MONO) {
        tl = br = outer ? sys(COLOR_WINDOWFRAME) : sys(COLOR_WINDOW);
        return;
    }
    if (flags & BF_FLAT) {
        tl = br = outer ? sys(COLOR_3DSHADOW) : sys(COLOR_3DFACE);
        return;
    }
    // Light comes from the upper left. EDGE_RAISED thus gets light over dark shadow outside and
    // highlight over shadow inside; the sunken colours put the dark side at the upper left.
    if (outer) {
        tl = raised ? sys(COLOR_3DLIGHT) : sys(COLOR_3DSHADOW);
        br = raised ? sys(COLOR_3DDKSHADOW) : sys(COLOR_3DHILIGHT);
    } else {
        tl = raised ? sys(COLOR_3DHILIGHT) : sys(COLOR_3DDKSHADOW);
        br = raised ? sys(COLOR_3DSHADOW) : sys(COLOR_3DLIGHT);
    }
    // Soft edges show the lighter colours outside.
    if ((flags & BF_SOFT) && outer && raised) tl = sys(COLOR_3DHILIGHT);
}

// One pixel ring of an edge, on the sides the flags name.
void ring(HDC dc, const RECT& r, UINT flags, COLORREF tl, COLORREF br) {
    if (IsRectEmpty(&r)) return;
    // The top and left lines stop a pixel short where the right or bottom side is also drawn,
    // leaving those corners to the lower-right colour. On a 10 by 10 ring with all sides, the top
    // covers columns 0 to 8 and the right side owns column 9.
    if (flags & BF_TOP) fill(dc, RECT{r.left, r.top, r.right - ((flags & BF_RIGHT) ? 1 : 0), r.top + 1}, tl);
    if (flags & BF_LEFT) fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom - ((flags & BF_BOTTOM) ? 1 : 0)}, tl);
    if (flags & BF_RIGHT) fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    if (flags & BF_BOTTOM) fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
}

// Only the sides that were drawn move in, so the next ring or the middle fill reaches right up to
// an undrawn side.
void shrink(RECT& r, UINT flags) {
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_RIGHT) --r.right;
    if (flags & BF_BOTTOM) --r.bottom;
}

// The largest square of at most `most` pixels, centred in the rectangle.
RECT centred_square(const RECT& r, int most) {
    // A 20 by 16 rectangle with a limit of 13 gives a square of 13 at offset 3,1. A smaller
    // rectangle gives a smaller square.
    int s = std::min<LONG>({r.right - r.left, r.bottom - r.top, most});
    int x = r.left + (r.right - r.left - s) / 2, y = r.top + (r.bottom - r.top - s) / 2;
    return RECT{x, y, x + s, y + s};
}

void check_box_glyph(HDC dc, RECT box, UINT state) {
    bool inactive = state & DFCS_INACTIVE;
    RECT r = box;
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // The third state greys the inside only when the checked bit is set as well.
    bool grey_inside = inactive || (state & DFCS_PUSHED) || ((state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED));
    fill(dc, r, grey_inside ? sys(COLOR_3DFACE) : sys(COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        COLORREF c = (inactive || (state & DFCS_BUTTON3STATE)) ? sys(COLOR_GRAYTEXT) : sys(COLOR_WINDOWTEXT);
        // In a full 13-pixel box the sunken edge takes 2 pixels per side, leaving 9, so the
        // 7-pixel mark sits 1 pixel in.
        check_mark(dc, r.left + (r.right - r.left - 7) / 2, r.top + (r.bottom - r.top - 7) / 2, c);
    }
}

// A radio button's circle, pixel by pixel from its distance to the centre:
// an outer ring shadow above-left and highlight below-right, an inner ring
// dark shadow and light, the window colour inside and a dot when checked.
void radio_glyph(HDC dc, RECT box, UINT state) {
    // Only the width is read; the box must be square, as centred_square makes it.
    int s = box.right - box.left;
    // The centre is measured between pixel centres: for 12 pixels it is 5.5, with a radius of 6.
    double c = (s - 1) / 2.0, outer = s / 2.0;
    bool inactive = state & DFCS_INACTIVE;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            double dx = x - c, dy = y - c;
            double d = std::sqrt(dx * dx + dy * dy);
            bool upper_left = dx + dy < 0;
            COLORREF col;
            // Pixels beyond the radius are left alone, so the background shows at the corners.
            if (d > outer) continue;
            // With a radius of 6, the outer ring is what lies beyond 4.8, the inner ring beyond
            // 3.8, and the dot what is nearer than 2.4, which comes to a block of 4 by 4 pixels.
            if (d > outer - 1.2) col = upper_left ? sys(COLOR_3DSHADOW) : sys(COLOR_3DHILIGHT);
            else if (d > outer - 2.2) col = upper_left ? sys(COLOR_3DDKSHADOW) : sys(COLOR_3DLIGHT);
            else if ((state & DFCS_CHECKED) && d < outer / 2.5) col = inactive ? sys(COLOR_GRAYTEXT) : sys(COLOR_WINDOWTEXT);
            else col = (inactive || (state & DFCS_PUSHED)) ? sys(COLOR_3DFACE) : sys(COLOR_WINDOW);
            fill(dc, RECT{box.left + x, box.top + y, box.left + x + 1, box.top + y + 1}, col);
        }
}

// A button face with its edges: raised, or pressed in.
RECT button_face(HDC dc, RECT r, UINT state) {
    // The rectangle is a copy, so the caller's stays whole; the returned one is the face inside
    // the edges.
    if (state & DFCS_PUSHED) {
        if (state & DFCS_FLAT) {
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST | BF_FLAT);
        } else {
            sides(dc, r, sys(COLOR_3DSHADOW), sys(COLOR_3DSHADOW));
            InflateRect(&r, -1, -1);
        }
        fill(dc, r, sys(COLOR_3DFACE));
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE | (state & DFCS_FLAT ? BF_FLAT : 0));
    }
    return r;
}

// A triangle pointing `dir` (0 up, 1 down, 2 left, 3 right) of `n` rows,
// its tip at the centre line of `r`.
void arrow(HDC dc, const RECT& r, int dir, int n, COLORREF c, int shift) {
    int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
    // Each step paints one row, or one column for left and right. Up with n of 4 gives widths 1,
    // 3, 5, 7 from cy - 2 down; down gives the same widths in reverse.
    for (int i = 0; i < n; ++i) {
        RECT line;
        if (dir == 0) line = RECT{cx - i, cy - n / 2 + i, cx + i + 1, cy - n / 2 + i + 1};
        else if (dir == 1) line = RECT{cx - (n - 1 - i), cy - n / 2 + i, cx + (n - 1 - i) + 1, cy - n / 2 + i + 1};
        else if (dir == 2) line = RECT{cx - n / 2 + i, cy - i, cx - n / 2 + i + 1, cy + i + 1};
        else line = RECT{cx - n / 2 + i, cy - (n - 1 - i), cx - n / 2 + i + 1, cy + (n - 1 - i) + 1};
        fill(dc, line, c);
    }
}

void caption_glyph(HDC dc, const RECT& r, UINT which, COLORREF c, int shift) {
    int x = (r.left + r.right) / 2 - 4 + shift, y = (r.top + r.bottom) / 2 - 4 + shift;
    // The low four bits are a number, not flags. Values other than close, minimise and maximise
    // get the restore picture.
    switch (which & 0xF) {
    case DFCS_CAPTIONCLOSE:
        glyph(dc, x, y + 1, {"##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##"}, c);
        break;
    case DFCS_CAPTIONMIN: glyph(dc, x + 1, y + 6, {"######", "######"}, c); break;
    case DFCS_CAPTIONMAX:
        glyph(dc, x, y, {"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#", "#.......#",
                         "#########"},
              c);
        break;
    default:
        glyph(dc, x, y,
              {"..######", "..######", "..#....#", "######.#", "######.#", "#....###", "#....#..", "#....#..",
               "######.."},
              c);
        break;
    }
}

}  // namespace

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags) {
    if (!rect) return FALSE;
    // All work is done on a copy, so the caller's rectangle changes only when BF_ADJUST asks for
    // it.
    RECT r = *rect;
    COLORREF tl, br;
    if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
        edge_colours(edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER), flags, tl, br);
        ring(dc, r, flags, tl, br);
        shrink(r, flags);
    }
    // Without an outer ring nothing has been shrunk yet, and the inner ring lands on the outermost
    // pixels.
    if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
        edge_colours(edge & (BDR_RAISEDINNER | BDR_SUNKENINNER), flags, tl, br);
        ring(dc, r, flags, tl, br);
        shrink(r, flags);
    }
    if (flags & BF_MIDDLE) fill(dc, r, (flags & BF_MONO) ? sys(COLOR_WINDOW) : sys(COLOR_3DFACE));
    // With EDGE_RAISED, all sides and BF_ADJUST, 0,0,20,20 comes back as 2,2,18,18.
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT type, UINT state) {
    if (!rect) return FALSE;
    RECT r = *rect;
    bool pushed = state & DFCS_PUSHED;
    bool inactive = state & DFCS_INACTIVE;
    switch (type) {
    case DFC_BUTTON:
        // DFCS_BUTTONCHECK is zero and cannot be tested as a bit, so the check box is what remains
        // after push and radio.
        if (state & DFCS_BUTTONPUSH) {
            button_face(dc, r, state);
        } else if (state & DFCS_BUTTONRADIO) {
            radio_glyph(dc, centred_square(r, 12), state);
        } else {
            check_box_glyph(dc, centred_square(r, 13), state);
        }
        return TRUE;
    case DFC_SCROLL: {
        RECT face = button_face(dc, r, state);
        // A raised 16 by 16 button has a 12 by 12 face and gets 4 rows. Pressed, its face is 14 by
        // 14 and still gets 4, so the arrow keeps its size.
        int n = std::max(2, std::min<int>(face.right - face.left, face.bottom - face.top) / 4 + 1);
        // The two low bits of the DFCS_SCROLL values run up, down, left, right, in the same order
        // as arrow's directions.
        int dir = state & 0x3;
        int shift = pushed ? 1 : 0;
        if (inactive) {
            // The highlight copy goes first, one pixel down and right; the shadow copy then covers
            // most of it, which makes the arrow look engraved.
            arrow(dc, r, dir, n, sys(COLOR_3DHILIGHT), shift + 1);
            arrow(dc, r, dir, n, sys(COLOR_3DSHADOW), shift);
        } else {
            arrow(dc, r, dir, n, sys(COLOR_BTNTEXT), shift);
        }
        return TRUE;
    }
    case DFC_CAPTION: {
        button_face(dc, r, state);
        int shift = pushed ? 1 : 0;
        if (inactive) {
            caption_glyph(dc, r, state, sys(COLOR_3DHILIGHT), shift + 1);
            caption_glyph(dc, r, state, sys(COLOR_3DSHADOW), shift);
        } else {
            caption_glyph(dc, r, state, sys(COLOR_BTNTEXT), shift);
        }
        return TRUE;
    }
    case DFC_MENU: {
        COLORREF c = sys(COLOR_MENUTEXT);
        int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        switch (state & 0xF) {
        case DFCS_MENUCHECK: check_mark(dc, x - 3, y - 3, c); break;
        case DFCS_MENUBULLET: glyph(dc, x - 2, y - 2, {".##.", "####", "####", ".##."}, c); break;
        // Other values give the right-pointing arrow of a submenu.
        default: arrow(dc, r, 3, 4, c, 0); break;
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

namespace gdi::look {

namespace {

// Made once, and stock: a program that deletes what it finds selected
// cannot take them away from the stand-in.
HFONT make_font(LONG weight) {
    // A negative height asks for the character height rather than the cell height.
    HFONT f = CreateFontA(-11, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                          "MS Sans Serif");
    // The lookup can come back empty, in which case there is nothing to mark.
    if (auto o = gdi::table_get(f)) o->stock = true;
    return f;
}

}  // namespace

HFONT caption_font() {
    // Created on the first call and the same handle from then on, so callers select it without
    // owning it.
    static HFONT f = make_font(FW_BOLD);
    return f;
}

HFONT menu_font() {
    static HFONT f = make_font(FW_NORMAL);
    return f;
}

}  // namespace gdi::look
