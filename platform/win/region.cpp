/*
 * Rectangle arithmetic, and a region kept as a list of non-empty rectangles that do not overlap.
 * add and subtract both work through cut, which splits one rectangle around another, while
 * intersect clips each stored rectangle. Right and bottom edges lie outside a rectangle
 * throughout.
 */
#include "region.h"

#include <algorithm>

namespace win {

bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The result is built before out is written, so out may be the same object as a or b. Rectangles
// that merely touch share no area: out becomes all zero.
bool rect_intersect(RECT& out, const RECT& a, const RECT& b) {
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    if (rect_empty(out)) {
        out = RECT{0, 0, 0, 0};
        return false;
    }
    return true;
}

RECT rect_union(const RECT& a, const RECT& b) {
    if (rect_empty(a)) return b;
    if (rect_empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

bool rect_contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

RECT rect_offset(RECT r, LONG dx, LONG dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

namespace {

// Appends the parts of `a` outside `b` (at most four rectangles).
void cut(const RECT& a, const RECT& b, std::vector<RECT>& out) {
    RECT i;
    if (!rect_intersect(i, a, b)) {
        out.push_back(a);
        return;
    }
    // The top and bottom strips take the full width and the side strips only the height of i, so
    // the parts do not overlap: {0,0,10,10} around {3,3,6,6} gives {0,0,10,3}, {0,6,10,10},
    // {0,3,3,6} and {6,3,10,6}.
    if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
    if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
    if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
    if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

}  // namespace

void Region::add(const RECT& r) {
    if (rect_empty(r)) return;
    // Keep only the parts of r that no rectangle holds yet.
    std::vector<RECT> pieces{r};
    for (const RECT& have : rects_) {
        std::vector<RECT> next;
        for (const RECT& p : pieces) cut(p, have, next);
        pieces.swap(next);
        if (pieces.empty()) return;
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::subtract(const RECT& r) {
    if (rect_empty(r)) return;
    std::vector<RECT> next;
    for (const RECT& have : rects_) cut(have, r, next);
    rects_.swap(next);
}

// An empty r leaves an empty region, whereas add and subtract ignore one.
void Region::intersect(const RECT& r) {
    std::vector<RECT> next;
    for (const RECT& have : rects_) {
        RECT i;
        if (rect_intersect(i, have, r)) next.push_back(i);
    }
    rects_.swap(next);
}

void Region::offset(LONG dx, LONG dy) {
    for (RECT& r : rects_) r = rect_offset(r, dx, dy);
}

RECT Region::bounds() const {
    // Starts empty, which rect_union skips, so the origin is not drawn into the bounds.
    RECT b{0, 0, 0, 0};
    for (const RECT& r : rects_) b = rect_union(b, r);
    return b;
}

bool Region::contains(POINT p) const {
    return std::any_of(rects_.begin(), rects_.end(), [&](const RECT& r) { return rect_contains(r, p); });
}

}  // namespace win
