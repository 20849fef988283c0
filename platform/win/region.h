// A region as a set of non-overlapping rectangles: what a window's update
// region is made of. Small and exact rather than fast; update regions hold
// a handful of rectangles.
#pragma once

#include "win_types.h"

#include <vector>

namespace win {

bool rect_empty(const RECT& r);
bool rect_intersect(RECT& out, const RECT& a, const RECT& b);
RECT rect_union(const RECT& a, const RECT& b);
bool rect_contains(const RECT& r, POINT p);
RECT rect_offset(RECT r, LONG dx, LONG dy);

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r) { add(r); }
    void add(const RECT& r);
    void subtract(const RECT& r);
    void intersect(const RECT& r);
    void offset(LONG dx, LONG dy);
    void clear() { rects_.clear(); }
    bool empty() const { return rects_.empty(); }
    // The smallest rectangle holding the region (all zero when empty).
    RECT bounds() const;
    bool contains(POINT p) const;
    const std::vector<RECT>& rects() const { return rects_; }

private:
    std::vector<RECT> rects_;
};

}  // namespace win
