/*
 * Implements the rectangle calls on half-open rectangles, where right and bottom lie just outside.
 * rect_intersect is the shared core: IntersectRect and SubtractRect build on it, and it turns a
 * missing overlap into all zeros. The calls that combine rectangles finish reading their inputs
 * before they write, so dst may be the same rectangle as a or b.
 */
#include "gdi_rect.h"

#include <algorithm>

namespace gdi {

RECT rect_intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that only touch, such as columns 0 to 5 and 5 to 10, end up here with left equal
    // to right.
    if (rect_empty(r)) return RECT{0, 0, 0, 0};
    return r;
}

}  // namespace gdi

// Corners are stored as given; an inverted pair is not swapped and simply counts as empty.
BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, LPCRECT src) {
    if (!dst || !src) return FALSE;
    *dst = *src;
    return TRUE;
}

BOOL IsRectEmpty(LPCRECT r) { return !r || gdi::rect_empty(*r); }

BOOL EqualRect(LPCRECT a, LPCRECT b) {
    if (!a || !b) return FALSE;
    if (gdi::rect_empty(*a) && gdi::rect_empty(*b)) return TRUE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL OffsetRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

// Negative amounts shrink, possibly past nothing: {0, 0, 4, 4} by -3 becomes {3, 3, 1, 1}, which
// counts as empty.
BOOL InflateRect(LPRECT r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b) return FALSE;
    *dst = gdi::rect_intersect(*a, *b);
    return !gdi::rect_empty(*dst);
}

BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b) return FALSE;
    bool ea = gdi::rect_empty(*a), eb = gdi::rect_empty(*b);
    if (ea && eb) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea) {
        *dst = *b;
    } else if (eb) {
        *dst = *a;
    } else {
        *dst = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

// Cuts only where the overlap spans the full width or height and reaches an edge. With a {0, 0,
// 10, 10} and b {6, -5, 20, 30} the overlap is {6, 0, 10, 10}, so right becomes 6. If b covers a,
// top moves down to bottom and the result is empty.
BOOL SubtractRect(LPRECT dst, LPCRECT a, LPCRECT b) {
    if (!dst || !a || !b) return FALSE;
    RECT r = *a;
    RECT i = gdi::rect_intersect(*a, *b);
    if (!gdi::rect_empty(i)) {
        bool full_width = i.left <= a->left && i.right >= a->right;
        bool full_height = i.top <= a->top && i.bottom >= a->bottom;
        if (full_width && i.top <= a->top) r.top = i.bottom;
        else if (full_width && i.bottom >= a->bottom) r.bottom = i.top;
        else if (full_height && i.left <= a->left) r.left = i.right;
        else if (full_height && i.right >= a->right) r.right = i.left;
    }
    if (gdi::rect_empty(r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}

BOOL PtInRect(LPCRECT r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
