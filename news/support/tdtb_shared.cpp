/*
 * Makes, counts and deletes the GDI objects that the bars draw with, all held in the one static
 * record that shared() hands out. The contexts and the brush have separate user counts: the first
 * take makes the objects, later ones raise the count, and the give-back that brings it to zero
 * deletes them, so a successful take needs one give-back. refresh_colours swaps the brush for a
 * new one without touching its count.
 */
#include "tdtb_shared.h"

#include "gdi.h"
#include "paint.h"
#include "tdtb_layout.h"

namespace tdtb {
namespace {

// The order follows the fields of SeenColours: face, shadow, highlight, frame.
SeenColours colours_now() {
    return SeenColours{GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT),
                       GetSysColor(COLOR_WINDOWFRAME)};
}

// An 8 x 8 checkerboard of the face and highlight colours: the rows of a
// monochrome pattern alternate 0xAA and 0x55, its 1 bits painted in the
// highlight colour and its 0 bits in the face colour.
HBRUSH make_halftone(COLORREF face, COLORREF highlight) {
    // A scan line given to CreateBitmap fills whole 16-bit words, so 8 rows take 16 bytes and the
    // second byte of a row is padding.
    BYTE rows[16];
    for (int r = 0; r < 8; ++r) {
        rows[2 * r] = (r % 2 == 0) ? 0xAA : 0x55;
        rows[2 * r + 1] = 0;
    }
    HBRUSH brush = 0;
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, rows);
    HDC screen = GetDC(0);
    HBITMAP colour = screen ? CreateCompatibleBitmap(screen, 8, 8) : 0;
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    if (mono && colour && from && to) {
        HGDIOBJ old_from = SelectObject(from, mono);
        HGDIOBJ old_to = SelectObject(to, colour);
        // A blit from monochrome to colour paints 0 bits in the target's text colour and 1 bits in
        // its background colour.
        SetTextColor(to, face);
        SetBkColor(to, highlight);
        BitBlt(to, 0, 0, 8, 8, from, 0, 0, SRCCOPY);
        SelectObject(from, old_from);
        SelectObject(to, old_to);
        brush = CreatePatternBrush(colour);
    }
    if (from) DeleteDC(from);
    if (to) DeleteDC(to);
    if (screen) ReleaseDC(0, screen);
    if (mono) DeleteObject(mono);
    if (colour) DeleteObject(colour);
    return brush;
}

void delete_contexts(Shared& s) {
    // The first bitmaps go back in before the deletes, because GDI does not delete a bitmap that
    // is selected into a context. The tests for zero let this run on a half-made set when
    // take_contexts fails.
    if (s.mask_dc && s.mask_dc_default) SelectObject(s.mask_dc, s.mask_dc_default);
    if (s.bitmap_dc && s.bitmap_dc_default) SelectObject(s.bitmap_dc, s.bitmap_dc_default);
    if (s.mask) DeleteObject(s.mask);
    if (s.mask_dc) DeleteDC(s.mask_dc);
    if (s.bitmap_dc) DeleteDC(s.bitmap_dc);
    s.mask = 0;
    s.mask_dc = s.bitmap_dc = 0;
    s.mask_dc_default = s.bitmap_dc_default = 0;
}

}  // namespace

Shared& shared() {
    static Shared s;
    return s;
}

bool take_contexts() {
    Shared& s = shared();
    if (s.context_users++ > 0) return true;
    s.bitmap_dc = CreateCompatibleDC(0);
    s.mask_dc = CreateCompatibleDC(0);
    s.mask = CreateBitmap(kButtonWidth, kButtonHeight, 1, 1, nullptr);
    if (s.bitmap_dc && s.mask_dc && s.mask) {
        // No button bitmap is selected yet, so the default one is read here; the mask goes in at
        // once and SelectObject hands back the other default.
        s.bitmap_dc_default = GetCurrentObject(s.bitmap_dc, OBJ_BITMAP);
        s.mask_dc_default = SelectObject(s.mask_dc, s.mask);
        if (s.mask_dc_default) return true;
    }
    delete_contexts(s);
    s.context_users = 0;
    return false;
}

void give_back_contexts() {
    Shared& s = shared();
    if (s.context_users <= 0 || --s.context_users > 0) return;
    delete_contexts(s);
    s.selected_entry = -1;
}

bool take_halftone() {
    Shared& s = shared();
    if (s.halftone_users++ > 0) return true;
    s.seen = colours_now();
    s.halftone = make_halftone(s.seen.face, s.seen.highlight);
    if (s.halftone) return true;
    s.halftone_users = 0;
    return false;
}

void give_back_halftone() {
    Shared& s = shared();
    if (s.halftone_users <= 0 || --s.halftone_users > 0) return;
    DeleteObject(s.halftone);
    s.halftone = 0;
}

bool refresh_colours() {
    Shared& s = shared();
    SeenColours now = colours_now();
    if (now == s.seen) return false;
    s.seen = now;
    // The new brush is made before the old one goes, so when making it fails the old one stays in
    // use.
    if (HBRUSH fresh = make_halftone(now.face, now.highlight)) {
        if (s.halftone) DeleteObject(s.halftone);
        s.halftone = fresh;
    }
    ++s.colour_changes;
    return true;
}

}  // namespace tdtb
