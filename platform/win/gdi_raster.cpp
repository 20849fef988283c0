/*
 * Combines brush and source pixels with a surface's own pixels inside a clip region. paint_of and
 * source_of settle colours and offsets once per drawing call, so that raster, raster2 and
 * raster_mask need only ask for the pixel at (x, y). These loops write through raw row pointers,
 * so they first cut their area to the surface and then to each clip rectangle. A Combiner works
 * out each result with rop3 or rop2, on pixels or on palette indexes. PixelWriter uses the same
 * combiner for single points.
 */
#include "gdi_raster.h"

#include "gdi_colour.h"
#include "gdi_object_kinds.h"
#include "gdi_rect.h"

#include <algorithm>

namespace gdi {

// Each set bit i of the index adds the bit positions where P, S and D have exactly the values i
// spells. For 0x5A the set bits are 1, 3, 4 and 6: the first two give ~P & D, the others P & ~D,
// so the result is P xor D. The final mask drops the high bits that the complements set.
Pixel rop3(std::uint8_t index, Pixel p, Pixel s, Pixel d) {
    Pixel r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((index >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFFu;
}

Pixel rop2(int mode, Pixel p, Pixel d) {
    // Modes count from 1 but the table from 0: mode 7 gives table 6, whose bits 1 and 2 select ~P
    // & D and P & ~D, an xor.
    int table = mode - 1;
    Pixel r = 0;
    for (int i = 0; i < 4; ++i) {
        if (!((table >> i) & 1)) continue;
        r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
    }
    return r & 0xFFFFFFu;
}

Paint solid_paint(const Surface& dst, COLORREF c) {
    Paint p;
    p.solid = dst.fit_colour(c);
    return p;
}

Paint paint_of(const Dc& d, HBRUSH h) {
    Paint p;
    auto b = brush_of(h);
    if (!b || b->style == BS_NULL || !d.surface) {
        p.none = true;
        return p;
    }
    const Surface& dst = *d.surface;
    if (b->style != BS_PATTERN || !b->pattern) return solid_paint(dst, brush_colour(*b));
    p.patterned = true;
    p.org_x = d.origin.x + d.a.brush_org.x;
    p.org_y = d.origin.y + d.a.brush_org.y;
    bool mono = b->pattern->format() == Format::mono;
    // The Paint keeps these pixels and not the context, so a later change of text or background
    // colour does not reach it.
    Pixel fg = dst.fit_colour(d.a.text), bg = dst.fit_colour(d.a.bk);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Pixel v = b->pattern->get(x, y);
            p.cells[y * 8 + x] = mono ? (v == kWhite ? bg : fg) : dst.fit(v);
        }
    return p;
}

Pixel Source::at(int x, int y) const {
    Pixel v = surface->get(x + dx, y + dy);
    if (to_mono) return v == src_bk ? kWhite : kBlack;
    if (from_mono) return v == kWhite ? bg : fg;
    return v;
}

Source source_of(const Dc& dst, const Surface& src, Pixel src_bk, int dx, int dy) {
    Source s;
    s.surface = &src;
    s.dx = dx;
    s.dy = dy;
    bool dst_mono = dst.surface && dst.surface->format() == Format::mono;
    bool src_mono = src.format() == Format::mono;
    if (dst_mono && !src_mono) {
        s.to_mono = true;
        s.src_bk = src_bk;
    } else if (!dst_mono && src_mono) {
        s.from_mono = true;
        s.fg = dst.surface->fit_colour(dst.a.text);
        s.bg = dst.surface->fit_colour(dst.a.bk);
    }
    return s;
}

namespace {

// Combines pixels as the surface's device does: bit by bit on true colour
// and monochrome surfaces, on palette indexes on a palette display. A
// result index where the palette has no colour falls back to the nearest
// colour of the bitwise result. One combiner serves one drawing call, and
// remembers the last pixels it turned into indexes, since a call meets the
// same few colours over and over.
class Combiner {
public:
    // The mask cuts a result back to a valid index width. Inverting index 3 gives 0xFFFFFC, which
    // 0x0F reduces to 12.
    explicit Combiner(const Surface& dst)
        : dst_(dst), palette_(dst.format() == Format::colour && display_bits() != 24),
          mask_(display_bits() == 4 ? 0x0F : 0xFF) {}

    Pixel three(std::uint8_t rop, Pixel p, Pixel s, Pixel d) {
        switch (rop) {
        case 0xCC: return s;
        case 0xF0: return p;
        case 0xAA: return d;
        default: break;
        }
        if (!palette_) return dst_.fit(rop3(rop, p, s, d));
        return from_index(static_cast<int>(rop3(rop, index(p), index(s), index(d))) & mask_, [&] { return rop3(rop, p, s, d); });
    }

    Pixel two(int mode, Pixel p, Pixel d) {
        if (mode == R2_COPYPEN) return p;
        if (mode == R2_NOP) return d;
        if (!palette_) return dst_.fit(rop2(mode, p, d));
        return from_index(static_cast<int>(rop2(mode, index(p), index(d))) & mask_, [&] { return rop2(mode, p, d); });
    }

private:
    // Looks a pixel up in the four remembered pairs first; a miss asks palette_index and
    // overwrites the slots in turn, oldest first.
    Pixel index(Pixel p) {
        for (const Memo& m : memo_)
            if (m.used && m.pixel == p) return m.index;
        Memo& m = memo_[next_++ % 4];
        m = Memo{true, p, static_cast<Pixel>(palette_index(p))};
        return m.index;
    }

    // The bitwise result comes as a callable so that it is worked out only when the palette has no
    // colour at i.
    template <class F>
    Pixel from_index(int i, F bitwise) {
        Pixel out;
        if (palette_colour(i, out)) return out;
        return dst_.fit(bitwise());
    }

    struct Memo {
        bool used = false;
        Pixel pixel = 0;
        Pixel index = 0;
    };
    const Surface& dst_;
    bool palette_;
    int mask_;
    Memo memo_[4];
    unsigned next_ = 0;
};

// The part of `area` whose source pixels exist.
RECT source_limit(RECT area, const Source* s) {
    if (!s) return area;
    // The source's bounds moved into destination coordinates: a source 10 wide with dx 3 can serve
    // x from -3 up to, but not including, 7.
    RECT src{-s->dx, -s->dy, s->surface->width() - s->dx, s->surface->height() - s->dy};
    return rect_intersect(area, src);
}

}  // namespace

void raster(Surface& dst, const Region& clip, RECT area, std::uint8_t rop, const Paint* p, const Source* s) {
    // Both cuts must come before the loops: this one keeps row[x] inside the surface, the next
    // keeps the self-copy below from reading outside it.
    area = rect_intersect(area, RECT{0, 0, dst.width(), dst.height()});
    area = source_limit(area, s);
    if (rect_empty(area)) return;
    if (p && p->none) p = nullptr;
    // A blit within one surface reads a copy, so that overlapping areas move
    // as a whole (scrolling).
    std::shared_ptr<Surface> copy;
    Source local;
    if (s && s->surface == &dst) {
        RECT from = area;
        OffsetRect(&from, s->dx, s->dy);
        copy = Surface::create(from.right - from.left, from.bottom - from.top, dst.format());
        if (!copy) return;
        for (int y = from.top; y < from.bottom; ++y)
            for (int x = from.left; x < from.right; ++x) copy->put(x - from.left, y - from.top, dst.get(x, y));
        local = *s;
        local.surface = copy.get();
        // The copy starts at (0, 0), so the offsets are rebased. With area.left 10 and dx -4,
        // from.left is 6 and the new dx is -10, which maps x 10 to column 0.
        local.dx = s->dx - from.left;
        local.dy = s->dy - from.top;
        s = &local;
    }
    Combiner combine(dst);
    // Clip rectangles do not overlap, so a pixel is combined once. With an xor, a second visit
    // would undo the first.
    for (const RECT& c : clip.rects()) {
        RECT r = rect_intersect(area, c);
        if (rect_empty(r)) continue;
        for (int y = r.top; y < r.bottom; ++y) {
            Pixel* row = dst.row(y);
            for (int x = r.left; x < r.right; ++x) {
                Pixel pv = p ? p->at(x, y) : 0;
                Pixel sv = s ? s->at(x, y) : 0;
                row[x] = combine.three(rop, pv, sv, row[x] & 0xFFFFFFu);
            }
        }
    }
    dst.touched();
}

void raster2(Surface& dst, const Region& clip, RECT area, int mode, const Paint& p) {
    if (p.none) return;
    area = rect_intersect(area, RECT{0, 0, dst.width(), dst.height()});
    Combiner combine(dst);
    for (const RECT& c : clip.rects()) {
        RECT r = rect_intersect(area, c);
        for (int y = r.top; y < r.bottom; ++y) {
            Pixel* row = dst.row(y);
            for (int x = r.left; x < r.right; ++x) row[x] = combine.two(mode, p.at(x, y), row[x] & 0xFFFFFFu);
        }
    }
    dst.touched();
}

void raster_mask(Surface& dst, const Region& clip, const Mask& m, int mode, const Paint& p) {
    if (p.none || m.w <= 0 || m.h <= 0) return;
    RECT area = rect_intersect(RECT{m.x, m.y, m.x + m.w, m.y + m.h}, RECT{0, 0, dst.width(), dst.height()});
    Combiner combine(dst);
    for (const RECT& c : clip.rects()) {
        RECT r = rect_intersect(area, c);
        for (int y = r.top; y < r.bottom; ++y) {
            Pixel* row = dst.row(y);
            // Mask rows count from m.y, surface rows from 0. An empty r is all zeros, so the loop
            // does not run and no index outside bits is formed.
            const std::uint8_t* bits = &m.bits[static_cast<size_t>(y - m.y) * m.w];
            for (int x = r.left; x < r.right; ++x)
                if (bits[x - m.x]) row[x] = combine.two(mode, p.at(x, y), row[x] & 0xFFFFFFu);
        }
    }
    dst.touched();
}

// Points outside the surface or the clip are dropped. The first rectangle that holds the point
// ends the search, so the pixel is combined only once.
void PixelWriter::put(int x, int y, Pixel p) {
    if (!dst_.inside(x, y)) return;
    for (const RECT& c : clip_) {
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
            Pixel* row = dst_.row(y);
            row[x] = Combiner(dst_).two(mode_, p, row[x] & 0xFFFFFFu);
            dst_.touched();
            return;
        }
    }
}

}  // namespace gdi
