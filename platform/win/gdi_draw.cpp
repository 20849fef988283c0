/*
 * Implements fills, blits, frames and region paints on top of one raster routine, and reads and
 * writes single pixels directly. A drawing call takes the lock, looks up the context, fails if it
 * has no surface, draws in surface units within the clip region and then records itself for the
 * display list. Arguments are in logical units and records in device units, so each call converts
 * twice. Some calls with nothing to paint return success without a record.
 */
#include "gdi_draw.h"

#include "gdi_display_list.h"
#include "gdi_object_kinds.h"
#include "gdi_raster.h"
#include "gdi_rect.h"

namespace gdi {
namespace {

// A width of -3 at x = 5 gives left 5 and right 2, which are swapped to 2 and 5.
RECT normal(int x, int y, int w, int h) {
    RECT r{x, y, x + w, y + h};
    if (r.right < r.left) std::swap(r.left, r.right);
    if (r.bottom < r.top) std::swap(r.top, r.bottom);
    return r;
}

COLORREF solid_colour_of(HBRUSH h) {
    auto b = brush_of(h);
    if (!b || b->style != BS_SOLID) return CLR_INVALID;
    return brush_colour(*b);
}

void fill(Dc& d, const RECT& logical, HBRUSH brush, DWORD rop) {
    Paint p = paint_of(d, brush);
    if (p.none) return;
    raster(*d.surface, clip_region(d), rect_to_surface(d, logical), rop3_index(rop), &p, nullptr);
}

// A focus rectangle's dots: every pixel whose coordinates add up to an even
// number, counted in device units, is inverted.
Paint focus_dots() {
    // Made for PATINVERT, which flips a pixel where the pattern is white and leaves it where the
    // pattern is black. The side of 8 is even, so repeated tiles join without a break in the dots.
    Paint p;
    p.patterned = true;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) p.cells[y * 8 + x] = (x + y) % 2 == 0 ? kWhite : kBlack;
    return p;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL PatBlt(HDC h, int x, int y, int w, int ht, DWORD rop) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return FALSE;
    RECT r = normal(x, y, w, ht);
    std::uint8_t i = rop3_index(rop);
    Paint p = paint_of(*d, d->a.brush);
    // A null brush paints as a black pattern would not: nothing happens
    // where the operation needs the pattern.
    if (rop_uses_pattern(i) && p.none) return TRUE;
    raster(*d->surface, clip_region(*d), rect_to_surface(*d, r), i, rop_uses_pattern(i) ? &p : nullptr, nullptr);
    record(*d, DrawRecord{"PatBlt", rect_to_device(*d, r), {}, {}, solid_colour_of(d->a.brush), CLR_INVALID, rop, 0});
    return TRUE;
}

BOOL BitBlt(HDC h, int x, int y, int w, int ht, HDC src, int sx, int sy, DWORD rop) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return FALSE;
    std::uint8_t i = rop3_index(rop);
    // PatBlt takes the lock again on the same thread, so mutex() must be one that allows this. src
    // is not looked up, and the call is recorded as a PatBlt.
    if (!rop_uses_source(i)) return PatBlt(h, x, y, w, ht, rop);
    auto s = dc_of(src);
    if (!s || !s->surface) return FALSE;
    RECT r = normal(x, y, w, ht);
    RECT dst = rect_to_surface(*d, r);
    POINT from = to_surface(*s, sx, sy);
    // The offset is the source point less the destination corner, in surface units: source x 32
    // drawn at 10 gives 22. The source's background colour goes along for copies from colour to
    // monochrome, where it becomes white.
    Source source = source_of(*d, *s->surface, s->surface->fit_colour(s->a.bk), from.x - dst.left, from.y - dst.top);
    Paint p = paint_of(*d, d->a.brush);
    // Unlike in PatBlt, a null brush counts as black here, so an operation that also reads the
    // source still draws.
    if (rop_uses_pattern(i) && p.none) p = solid_paint(*d->surface, RGB(0, 0, 0));
    raster(*d->surface, clip_region(*d), dst, i, rop_uses_pattern(i) ? &p : nullptr, &source);
    POINT sp = to_device(*s, sx, sy);
    record(*d, DrawRecord{"BitBlt", rect_to_device(*d, r), {sp}, {}, CLR_INVALID, CLR_INVALID, rop, 0});
    return TRUE;
}

int FillRect(HDC h, LPCRECT r, HBRUSH brush) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface || !r) return 0;
    if (!brush_of(brush)) return 0;
    fill(*d, *r, brush, PATCOPY);
    record(*d, DrawRecord{"FillRect", rect_to_device(*d, *r), {}, {}, solid_colour_of(brush), CLR_INVALID, PATCOPY, 0});
    return 1;
}

int FrameRect(HDC h, LPCRECT r, HBRUSH brush) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface || !r) return 0;
    if (!brush_of(brush)) return 0;
    if (IsRectEmpty(r)) return 1;
    const RECT& q = *r;
    fill(*d, RECT{q.left, q.top, q.right, q.top + 1}, brush, PATCOPY);
    fill(*d, RECT{q.left, q.bottom - 1, q.right, q.bottom}, brush, PATCOPY);
    // The sides leave out the corner rows already filled: {2, 3, 7, 8} takes 5 + 5 + 3 + 3 = 16
    // pixels.
    fill(*d, RECT{q.left, q.top + 1, q.left + 1, q.bottom - 1}, brush, PATCOPY);
    fill(*d, RECT{q.right - 1, q.top + 1, q.right, q.bottom - 1}, brush, PATCOPY);
    record(*d, DrawRecord{"FrameRect", rect_to_device(*d, q), {}, {}, solid_colour_of(brush), CLR_INVALID, PATCOPY, 0});
    return 1;
}

BOOL InvertRect(HDC h, LPCRECT r) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface || !r) return FALSE;
    raster(*d->surface, clip_region(*d), rect_to_surface(*d, *r), rop3_index(DSTINVERT), nullptr, nullptr);
    record(*d, DrawRecord{"InvertRect", rect_to_device(*d, *r), {}, {}, CLR_INVALID, CLR_INVALID, DSTINVERT, 0});
    return TRUE;
}

BOOL DrawFocusRect(HDC h, LPCRECT r) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface || !r) return FALSE;
    if (IsRectEmpty(r)) return TRUE;
    Paint p = focus_dots();
    // The dots are fixed to the context's own (0, 0): device pixel (3, 5) can be inverted and (3,
    // 4) cannot, wherever the rectangle starts.
    p.org_x = d->origin.x;
    p.org_y = d->origin.y;
    Region clip = clip_region(*d);
    const RECT& q = *r;
    std::uint8_t i = rop3_index(PATINVERT);
    // The sides skip the corners, since inverting a pixel twice would bring it back.
    for (RECT e : {RECT{q.left, q.top, q.right, q.top + 1}, RECT{q.left, q.bottom - 1, q.right, q.bottom},
                   RECT{q.left, q.top + 1, q.left + 1, q.bottom - 1}, RECT{q.right - 1, q.top + 1, q.right, q.bottom - 1}})
        raster(*d->surface, clip, rect_to_surface(*d, e), i, &p, nullptr);
    record(*d, DrawRecord{"DrawFocusRect", rect_to_device(*d, q), {}, {}, CLR_INVALID, CLR_INVALID, PATINVERT, 0});
    return TRUE;
}

namespace {

BOOL region_op(HDC h, HRGN rgn, HBRUSH brush, DWORD rop, const char* name, bool use_selected) {
    Lock lock(mutex());
    auto d = dc_of(h);
    Region r;
    if (!d || !d->surface || !region_of(rgn, r)) return FALSE;
    if (use_selected) brush = d->a.brush;
    Paint p = paint_of(*d, brush);
    std::uint8_t i = rop3_index(rop);
    if (rop_uses_pattern(i) && p.none) return TRUE;
    // The region is in logical units of the context.
    POINT o = to_surface(*d, 0, 0);
    // With logical (0, 0) at surface (10, 20), a region from (0, 0) to (5, 5) moves to (10, 20) to
    // (15, 25), so it can be intersected with the clip region.
    r.offset(o.x, o.y);
    Region clip = clip_region(*d).intersected(r);
    raster(*d->surface, clip, clip.box(), i, rop_uses_pattern(i) ? &p : nullptr, nullptr);
    // The record takes the region's box before clipping, moved back by the origin into device
    // units.
    RECT box = r.box();
    OffsetRect(&box, -d->origin.x, -d->origin.y);
    record(*d, DrawRecord{name, box, {}, {}, solid_colour_of(brush), CLR_INVALID, rop, 0});
    return TRUE;
}

}  // namespace

BOOL FillRgn(HDC h, HRGN rgn, HBRUSH brush) { return region_op(h, rgn, brush, PATCOPY, "FillRgn", false); }
BOOL PaintRgn(HDC h, HRGN rgn) { return region_op(h, rgn, 0, PATCOPY, "PaintRgn", true); }
// DSTINVERT reads no pattern, so passing no brush does not stop it.
BOOL InvertRgn(HDC h, HRGN rgn) { return region_op(h, rgn, 0, DSTINVERT, "InvertRgn", false); }

COLORREF GetPixel(HDC h, int x, int y) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return CLR_INVALID;
    POINT p = to_surface(*d, x, y);
    // Tested before the read, so a point outside the clip region never reaches get.
    if (!clip_region(*d).contains(p.x, p.y)) return CLR_INVALID;
    return colour_of(d->surface->get(p.x, p.y));
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF c) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return CLR_INVALID;
    POINT p = to_surface(*d, x, y);
    if (!clip_region(*d).contains(p.x, p.y)) return CLR_INVALID;
    Pixel v = d->surface->fit_colour(c);
    d->surface->put(p.x, p.y, v);
    d->surface->touched();
    // The record keeps the colour asked for, less its top byte, while the return value is what the
    // surface holds: on an 8-bit display RGB(200, 200, 200) is recorded and RGB(192, 192, 192)
    // returned.
    record(*d, DrawRecord{"SetPixel", RECT{0, 0, 0, 0}, {to_device(*d, x, y)}, {}, c & 0xFFFFFFu, CLR_INVALID, 0, 0});
    return colour_of(v);
}

BOOL SetPixelV(HDC h, int x, int y, COLORREF c) { return SetPixel(h, x, y, c) != CLR_INVALID; }
