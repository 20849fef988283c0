/*
 * Computes with sets of pixels held as sorted bands of rectangles, and offers them to programs
 * through handles. The four set operations all run through Region::combine, which rebuilds the
 * bands so that equal sets have equal lists; operator==, box and complexity rely on that form. A
 * handle refers to a RegionObject in the shared table. The handle calls copy the value out with
 * region_of, compute on the copy and store it back with set_region.
 */
#include "gdi_region.h"

#include "gdi_rect.h"
#include "gdi_table.h"

#include <algorithm>

namespace gdi {
namespace {

struct Span {
    LONG left;
    LONG right;
};

struct RegionObject : Object {
    Kind kind() const override { return Kind::region; }
    Region value;
};

// The spans of the band that covers rows [top, bottom) wholly; the edges of
// the region are among the band edges the caller walks, so a band of the
// region either covers those rows or does not meet them.
std::vector<Span> spans_at(const std::vector<RECT>& rects, LONG top, LONG bottom) {
    std::vector<Span> out;
    for (const RECT& r : rects) {
        // Rectangles are sorted by top, so the first one that starts below the band ends the
        // search.
        if (r.top > top) break;
        if (r.bottom >= bottom) out.push_back({r.left, r.right});
    }
    return out;
}

// The caller passes neighbouring edges as x0 and x1, so no span starts or ends between them and
// the stretch is either wholly inside or wholly outside.
bool in_spans(const std::vector<Span>& spans, LONG x0, LONG x1) {
    for (const Span& s : spans)
        if (s.left <= x0 && s.right >= x1) return true;
    return false;
}

}  // namespace

// An empty or inverted rectangle leaves the list empty, so no stored rectangle is ever without
// pixels.
Region::Region(const RECT& r) {
    if (!rect_empty(r)) rects_.push_back(r);
}

// Adds one rectangle at a time through combine, which makes the list canonical whatever the order
// or overlap of the input.
Region::Region(const std::vector<RECT>& rects) {
    for (const RECT& r : rects) *this = united(Region(r));
}

// The top needs no search: bands run downwards, so the first rectangle already has the smallest
// one.
RECT Region::box() const {
    if (rects_.empty()) return RECT{0, 0, 0, 0};
    RECT b = rects_.front();
    for (const RECT& r : rects_) {
        b.left = std::min(b.left, r.left);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

bool Region::contains(LONG x, LONG y) const {
    for (const RECT& r : rects_)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
}

bool Region::meets(const RECT& q) const {
    for (const RECT& r : rects_)
        if (!rect_empty(rect_intersect(r, q))) return true;
    return false;
}

// Comparing the lists in order is enough only because each operation leaves them canonical; a list
// built in another way could differ for the same set.
bool Region::operator==(const Region& o) const {
    if (rects_.size() != o.rects_.size()) return false;
    for (size_t i = 0; i < rects_.size(); ++i) {
        const RECT &a = rects_[i], &b = o.rects_[i];
        if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
    }
    return true;
}

int Region::complexity() const {
    if (rects_.empty()) return NULLREGION;
    return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// All rectangles move by the same amount, so their order and the canonical form survive.
void Region::offset(LONG dx, LONG dy) {
    for (RECT& r : rects_) OffsetRect(&r, dx, dy);
}

Region Region::united(const Region& o) const { return combine(o, Op::unite); }
Region Region::intersected(const Region& o) const { return combine(o, Op::intersect); }
Region Region::subtracted(const Region& o) const { return combine(o, Op::subtract); }
Region Region::xored(const Region& o) const { return combine(o, Op::exclusive); }

// Walks the bands between every horizontal edge of both regions; in each,
// the spans of the result come from the two regions' spans, and a band whose
// spans equal the band just above it joins that band, which keeps the form
// canonical (equal regions have equal rectangle lists).
Region Region::combine(const Region& o, Op op) const {
    std::vector<LONG> ys;
    for (const RECT& r : rects_) ys.insert(ys.end(), {r.top, r.bottom});
    for (const RECT& r : o.rects_) ys.insert(ys.end(), {r.top, r.bottom});
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

    Region out;
    std::vector<Span> last;
    LONG last_bottom = 0;
    size_t last_first = 0;  // index in out.rects_ of the last band's first rectangle
    // Each pair of neighbouring edges bounds one band. Taking {3, 3, 7, 7} from {0, 0, 10, 10}
    // gives edges 0, 3, 7 and 10, and so three bands holding one, two and one rectangles.
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        LONG top = ys[k], bottom = ys[k + 1];
        std::vector<Span> a = spans_at(rects_, top, bottom);
        std::vector<Span> b = spans_at(o.rects_, top, bottom);
        std::vector<LONG> xs;
        for (const Span& s : a) xs.insert(xs.end(), {s.left, s.right});
        for (const Span& s : b) xs.insert(xs.end(), {s.left, s.right});
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        std::vector<Span> spans;
        for (size_t j = 0; j + 1 < xs.size(); ++j) {
            bool ia = in_spans(a, xs[j], xs[j + 1]);
            bool ib = in_spans(b, xs[j], xs[j + 1]);
            bool keep = false;
            switch (op) {
            case Op::unite: keep = ia || ib; break;
            case Op::intersect: keep = ia && ib; break;
            case Op::subtract: keep = ia && !ib; break;
            case Op::exclusive: keep = ia != ib; break;
            }
            if (!keep) continue;
            // Kept stretches that touch are joined at once. Uniting columns 0 to 10 with 5 to 15
            // tests 0-5, 5-10 and 10-15 and leaves one span, 0 to 15.
            if (!spans.empty() && spans.back().right == xs[j]) spans.back().right = xs[j + 1];
            else spans.push_back({xs[j], xs[j + 1]});
        }
        if (spans.empty()) {
            last.clear();
            continue;
        }
        // The bands must also touch: equal spans with a gap of empty rows between them stay
        // separate.
        bool same = !last.empty() && last_bottom == top && last.size() == spans.size();
        for (size_t j = 0; same && j < spans.size(); ++j)
            same = spans[j].left == last[j].left && spans[j].right == last[j].right;
        if (same) {
            // The last band's rectangles are the tail of the list from last_first on, and all of
            // them must grow together to keep one bottom per band.
            for (size_t j = last_first; j < out.rects_.size(); ++j) out.rects_[j].bottom = bottom;
        } else {
            last_first = out.rects_.size();
            for (const Span& s : spans) out.rects_.push_back(RECT{s.left, top, s.right, bottom});
        }
        last = spans;
        last_bottom = bottom;
    }
    return out;
}

// Leaves out untouched when the handle is not a region.
bool region_of(HRGN rgn, Region& out) {
    auto r = table_get_as<RegionObject>(rgn);
    if (!r) return false;
    out = r->value;
    return true;
}

// Changes the value inside the existing object, so the handle stays valid and whoever holds it
// sees the new region.
bool set_region(HRGN rgn, const Region& value) {
    auto r = table_get_as<RegionObject>(rgn);
    if (!r) return false;
    r->value = value;
    return true;
}

HRGN region_create(const Region& value) {
    auto r = std::make_shared<RegionObject>();
    r->value = value;
    return table_add(std::move(r));
}

}  // namespace gdi

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return gdi::region_create(gdi::Region(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(LPCRECT r) {
    if (!r) return 0;
    return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    return gdi::set_region(rgn, gdi::Region(RECT{left, top, right, bottom}));
}

// Works on copies, so dst may also be a or b. It must already be a region handle, and it is
// written only after the inputs and the mode have been accepted. An empty result is NULLREGION,
// which differs from ERROR.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    gdi::Lock lock(gdi::mutex());
    gdi::Region ra, rb, out;
    if (!gdi::region_of(a, ra)) return ERROR;
    if (mode != RGN_COPY && !gdi::region_of(b, rb)) return ERROR;
    switch (mode) {
    case RGN_AND: out = ra.intersected(rb); break;
    case RGN_OR: out = ra.united(rb); break;
    case RGN_XOR: out = ra.xored(rb); break;
    case RGN_DIFF: out = ra.subtracted(rb); break;
    case RGN_COPY: out = ra; break;
    default: return ERROR;
    }
    if (!gdi::set_region(dst, out)) return ERROR;
    return out.complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    // The lock covers both the read and the write back, so another thread that takes it cannot
    // change the region in between and lose its change.
    gdi::Lock lock(gdi::mutex());
    gdi::Region r;
    if (!gdi::region_of(rgn, r)) return ERROR;
    r.offset(dx, dy);
    gdi::set_region(rgn, r);
    return r.complexity();
}

int GetRgnBox(HRGN rgn, LPRECT box) {
    gdi::Region r;
    if (!box || !gdi::region_of(rgn, r)) return ERROR;
    *box = r.box();
    return r.complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    gdi::Region r;
    return gdi::region_of(rgn, r) && r.contains(x, y);
}

BOOL RectInRegion(HRGN rgn, LPCRECT q) {
    gdi::Region r;
    return q && gdi::region_of(rgn, r) && r.meets(*q);
}

// ERROR is 0, so a bad handle gives the same answer as two different regions.
BOOL EqualRgn(HRGN a, HRGN b) {
    gdi::Region ra, rb;
    if (!gdi::region_of(a, ra) || !gdi::region_of(b, rb)) return ERROR;
    return ra == rb;
}
