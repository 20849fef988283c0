// Rectangle arithmetic as Windows does it: a rectangle whose right is not
// beyond its left (or bottom beyond top) is empty, and empty rectangles are
// all alike whatever their corners.
#pragma once

#include "gdi_types.h"

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT r);
BOOL CopyRect(LPRECT dst, LPCRECT src);
BOOL IsRectEmpty(LPCRECT r);
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL OffsetRect(LPRECT r, int dx, int dy);
BOOL InflateRect(LPRECT r, int dx, int dy);
// Both return FALSE and set *dst empty when the result is empty.
BOOL IntersectRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL UnionRect(LPRECT dst, LPCRECT a, LPCRECT b);
// a less b, only when b takes a whole side off a; else a itself.
BOOL SubtractRect(LPRECT dst, LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT r, POINT p);

namespace gdi {
inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT rect_intersect(const RECT& a, const RECT& b);  // {0,0,0,0} when they do not meet
}  // namespace gdi
