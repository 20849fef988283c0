/*
 * Draws lines, polygons, rectangles and ellipses on a context's surface with its selected pen and
 * brush. A drawing call takes the shared lock, looks up the context, converts the caller's
 * coordinates to surface coordinates, draws through the clip region and rop2, and then records the
 * call in device coordinates. One-pixel lines are stepped by LineDrawer, wider lines and curved or
 * polygonal fills go through a cairo mask, and solid rectangle edges go straight to raster2.
 * MoveToEx and LineTo share the context's current position, which the other shapes neither read
 * nor change.
 */
#include "gdi_shapes.h"

#include "gdi_display_list.h"
#include "gdi_mask.h"
#include "gdi_object_kinds.h"
#include "gdi_rect.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace gdi {
namespace {

struct PenState {
    bool none = false;
    int width = 1;
    int style = PS_SOLID;
    COLORREF colour = 0;
};

// Reduces the selected pen to what the drawing code needs. A missing pen or PS_NULL gives none,
// and callers then skip the outline. Width 0 counts as 1, and any pen wider than that loses its
// dashes, so PS_DASH at width 3 becomes PS_SOLID.
PenState pen_of(const Dc& d) {
    PenState s;
    auto p = table_get_as<PenObject>(d.a.pen);
    if (!p || p->pen.lopnStyle == PS_NULL) {
        s.none = true;
        return s;
    }
    s.width = std::max<LONG>(1, p->pen.lopnWidth.x);
    s.style = static_cast<int>(p->pen.lopnStyle);
    if (s.width > 1 || s.style == PS_INSIDEFRAME) s.style = PS_SOLID;
    s.colour = p->pen.lopnColor;
    return s;
}

// Dash patterns, on and off lengths in turn.
const std::vector<int>& dashes(int style) {
    static const std::vector<int> solid{};
    static const std::vector<int> dash{18, 6}, dot{3, 3}, dashdot{9, 6, 3, 6}, dashdotdot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    case PS_DASHDOTDOT: return dashdotdot;
    default: return solid;
    }
}

// Draws one-pixel lines, keeping the dash position from one segment to the
// next as a polyline does.
class LineDrawer {
public:
    // The context must have a surface, which is dereferenced here. Both colours are fitted to it
    // once instead of at each pixel. Holding the pattern by reference works because dashes returns
    // function-local statics, which outlive the drawer.
    LineDrawer(Dc& d, const PenState& pen)
        : d_(d), pen_(pen), writer_(*d.surface, clip_region(d), d.a.rop2),
          fg_(d.surface->fit_colour(pen.colour)), bg_(d.surface->fit_colour(d.a.bk)), pattern_(dashes(pen.style)) {}

    // Surface coordinates; the end point is not drawn.
    void segment(POINT a, POINT b) {
        // Bresenham's algorithm for all directions: err weighs the x step against the y step, and
        // one e2 decides both, so a diagonal step is possible. From (0,0) to (4,2) err starts at 2
        // and the pixels are (0,0), (1,0), (2,1) and (3,1). Equal end points draw nothing.
        int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
        int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
        int err = dx - dy;
        int x = a.x, y = a.y;
        while (x != b.x || y != b.y) {
            plot(x, y);
            int e2 = 2 * err;
            if (e2 > -dy) {
                err -= dy;
                x += sx;
            }
            if (e2 < dx) {
                err += dx;
                y += sy;
            }
        }
    }

private:
    void plot(int x, int y) {
        if (pattern_.empty()) {
            writer_.put(x, y, fg_);
            return;
        }
        // Even entries of the pattern are on, odd ones off. With dots of {3, 3}, pixels 0 to 2 are
        // on and 3 to 5 are a gap.
        bool on = index_ % 2 == 0;
        if (on) writer_.put(x, y, fg_);
        else if (d_.a.bk_mode == OPAQUE) writer_.put(x, y, bg_);
        // The position advances for gap pixels too, even when TRANSPARENT mode writes nothing;
        // otherwise the gap would never end.
        if (++run_ >= pattern_[index_]) {
            run_ = 0;
            index_ = (index_ + 1) % pattern_.size();
        }
    }

    Dc& d_;
    PenState pen_;
    PixelWriter writer_;
    Pixel fg_;
    Pixel bg_;
    const std::vector<int>& pattern_;
    size_t index_ = 0;
    int run_ = 0;
};

// Needs at least one point. The result has exclusive right and bottom edges, hence the extra one:
// points spanning 2 to 17 with grow 1 give 1 to 19.
RECT bounds_of(const std::vector<POINT>& pts, int grow) {
    RECT b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const POINT& p : pts) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    InflateRect(&b, grow, grow);
    ++b.right;
    ++b.bottom;
    return b;
}

// A wide pen along surface points, through a mask.
void wide_path(Dc& d, const PenState& pen, const std::vector<POINT>& pts, bool closed) {
    // Growing by the full width leaves room for the half width that the stroke and its round ends
    // reach beyond the points.
    RECT b = bounds_of(pts, pen.width);
    Mask m = rasterize(b, [&](cairo_t* cr) {
        cairo_set_line_width(cr, pen.width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Adding 0.5 puts the stroke on pixel centres, since whole numbers in cairo are the edges
        // between pixels.
        cairo_move_to(cr, pts[0].x + 0.5, pts[0].y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x + 0.5, pts[i].y + 0.5);
        if (closed) cairo_close_path(cr);
        cairo_stroke(cr);
    });
    // The whole stroke is one mask, so the raster operation is applied once even where segments
    // cross.
    raster_mask(*d.surface, clip_region(d), m, d.a.rop2, solid_paint(*d.surface, pen.colour));
}

void path(Dc& d, const std::vector<POINT>& pts, bool closed) {
    PenState pen = pen_of(d);
    if (pen.none || pts.size() < 2) return;
    if (pen.width > 1) {
        wide_path(d, pen, pts, closed);
        return;
    }
    // One drawer serves all segments, so the dashes run on around the corners. Each segment omits
    // its end, which the next one lights as its start; a closed path ends on its already lit first
    // point.
    LineDrawer draw(d, pen);
    for (size_t i = 0; i + 1 < pts.size(); ++i) draw.segment(pts[i], pts[i + 1]);
    if (closed) draw.segment(pts.back(), pts.front());
}

// Callers pass a positive count; a negative one would turn into a huge reserve.
std::vector<POINT> surface_points(const Dc& d, const POINT* pts, int n) {
    std::vector<POINT> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out.push_back(to_surface(d, pts[i].x, pts[i].y));
    return out;
}

std::vector<POINT> device_points(const Dc& d, const POINT* pts, int n) {
    std::vector<POINT> out;
    for (int i = 0; i < n; ++i) out.push_back(to_device(d, pts[i].x, pts[i].y));
    return out;
}

COLORREF pen_colour(const Dc& d) {
    PenState p = pen_of(d);
    return p.none ? CLR_INVALID : p.colour;
}

// Lets callers give the corners in any order: (8, 7, 2, 2) becomes {2, 2, 8, 7}.
RECT ordered(int l, int t, int r, int b) {
    return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d) return FALSE;
    if (old) *old = d->a.pos;
    d->a.pos = POINT{x, y};
    return TRUE;
}

DWORD MoveTo(HDC h, int x, int y) {
    POINT old{0, 0};
    if (!MoveToEx(h, x, y, &old)) return 0;
    // Each coordinate is cut to its low 16 bits, so an old x of -1 comes back as 0xFFFF.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y)));
}

BOOL LineTo(HDC h, int x, int y) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return FALSE;
    POINT pts[2] = {d->a.pos, POINT{x, y}};
    path(*d, surface_points(*d, pts, 2), false);
    record(*d, DrawRecord{"LineTo", RECT{0, 0, 0, 0}, device_points(*d, pts, 2), {}, pen_colour(*d), CLR_INVALID,
                          static_cast<DWORD>(d->a.rop2), 0});
    // The position is stored as the caller gave it, unconverted, and only after drawing, because
    // the line starts from the old value.
    d->a.pos = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC h, const POINT* pts, int n) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface || !pts || n < 2) return FALSE;
    path(*d, surface_points(*d, pts, n), false);
    record(*d, DrawRecord{"Polyline", RECT{0, 0, 0, 0}, device_points(*d, pts, n), {}, pen_colour(*d), CLR_INVALID,
                          static_cast<DWORD>(d->a.rop2), 0});
    return TRUE;
}

BOOL Polygon(HDC h, const POINT* pts, int n) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface || !pts || n < 2) return FALSE;
    std::vector<POINT> sp = surface_points(*d, pts, n);
    Paint brush = paint_of(*d, d->a.brush);
    if (!brush.none) {
        // The fill uses the points as they are, without the half-pixel shift of the pen. It comes
        // before the outline so that the pen is drawn over the edge of the fill.
        Mask m = rasterize(bounds_of(sp, 1), [&](cairo_t* cr) {
            cairo_set_fill_rule(cr, d->a.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_move_to(cr, sp[0].x, sp[0].y);
            for (size_t i = 1; i < sp.size(); ++i) cairo_line_to(cr, sp[i].x, sp[i].y);
            cairo_close_path(cr);
            cairo_fill(cr);
        });
        raster_mask(*d->surface, clip_region(*d), m, d->a.rop2, brush);
    }
    path(*d, sp, true);
    record(*d, DrawRecord{"Polygon", RECT{0, 0, 0, 0}, device_points(*d, pts, n), {}, pen_colour(*d), CLR_INVALID,
                          static_cast<DWORD>(d->a.rop2), 0});
    return TRUE;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return FALSE;
    RECT q = ordered(l, t, r, b);
    PenState pen = pen_of(*d);
    Region clip = clip_region(*d);
    Paint brush = paint_of(*d, d->a.brush);
    RECT inner = q;
    if (pen.none) {
        inner.right -= 1;
        inner.bottom -= 1;
    } else {
        int w = pen.width;
        Paint ink = solid_paint(*d->surface, pen.colour);
        // The top and bottom bands take the full width and the side bands only the rows between
        // them, so corners are not drawn again by the sides. For {2, 2, 8, 7} and width 1 the
        // sides cover rows 3 to 5. Intersecting with q keeps a pen wider than the rectangle from
        // spilling out.
        for (RECT e : {RECT{q.left, q.top, q.right, q.top + w}, RECT{q.left, q.bottom - w, q.right, q.bottom},
                       RECT{q.left, q.top + w, q.left + w, q.bottom - w},
                       RECT{q.right - w, q.top + w, q.right, q.bottom - w}}) {
            if (pen.style == PS_SOLID) {
                raster2(*d->surface, clip, rect_to_surface(*d, rect_intersect(e, q)), d->a.rop2, ink);
            }
        }
        if (pen.style != PS_SOLID) {
            // Corners are pixels here, not edges, so right and bottom step back by one.
            POINT c[4] = {{q.left, q.top}, {q.right - 1, q.top}, {q.right - 1, q.bottom - 1}, {q.left, q.bottom - 1}};
            path(*d, surface_points(*d, c, 4), true);
        }
        InflateRect(&inner, -w, -w);
    }
    // The interior excludes the outline: {2, 2, 8, 7} with a one-pixel pen leaves {3, 3, 7, 6}. A
    // wide pen can leave nothing to fill.
    if (!brush.none && !rect_empty(inner)) raster2(*d->surface, clip, rect_to_surface(*d, inner), d->a.rop2, brush);
    record(*d, DrawRecord{"Rectangle", rect_to_device(*d, q), {}, {}, pen_colour(*d), CLR_INVALID,
                          static_cast<DWORD>(d->a.rop2), 0});
    return TRUE;
}

BOOL Ellipse(HDC h, int l, int t, int r, int b) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return FALSE;
    RECT q = rect_to_surface(*d, ordered(l, t, r, b));
    // An empty ellipse succeeds without drawing or being recorded.
    if (rect_empty(q)) return TRUE;
    PenState pen = pen_of(*d);
    Paint brush = paint_of(*d, d->a.brush);
    Region clip = clip_region(*d);
    double cx = (q.left + q.right) / 2.0, cy = (q.top + q.bottom) / 2.0;
    double rx = (q.right - q.left) / 2.0, ry = (q.bottom - q.top) / 2.0;
    // Adds an ellipse as a unit circle under a scaled matrix. The new sub-path prevents a joining
    // line from the previous oval, and cairo_restore resets the matrix but keeps the path. The
    // floor of 0.1 keeps the scale invertible when the inset uses up the radius.
    auto oval = [&](cairo_t* cr, double inset) {
        cairo_save(cr);
        cairo_new_sub_path(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, std::max(0.1, rx - inset), std::max(0.1, ry - inset));
        cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
        cairo_restore(cr);
    };
    double w = pen.none ? 0 : pen.width;
    if (!brush.none) {
        Mask m = rasterize(q, [&](cairo_t* cr) {
            oval(cr, w);
            cairo_fill(cr);
        });
        raster_mask(*d->surface, clip, m, d->a.rop2, brush);
    }
    if (!pen.none) {
        Mask m = rasterize(q, [&](cairo_t* cr) {
            // The even-odd rule fills only the ring between the two ovals. For bounds 2, 3, 18, 15
            // and width 1 the radii are 8 by 6 outside and 7 by 5 inside, and the brush has
            // already filled that same inner oval.
            oval(cr, 0);
            oval(cr, w);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
        });
        raster_mask(*d->surface, clip, m, d->a.rop2, solid_paint(*d->surface, pen.colour));
    }
    record(*d, DrawRecord{"Ellipse", rect_to_device(*d, ordered(l, t, r, b)), {}, {}, pen_colour(*d), CLR_INVALID,
                          static_cast<DWORD>(d->a.rop2), 0});
    return TRUE;
}
