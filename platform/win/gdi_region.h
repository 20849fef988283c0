// Regions: sets of pixels kept as bands of non-overlapping rectangles
// (each band a run of rows with the same spans, bands sorted top to bottom,
// spans left to right), as clipping, invalid areas and update regions use
// them. gdi::Region is the value the window manager and the GDI compute
// with; HRGN is its handle for programs.
#pragma once

#include "gdi_types.h"

#include <vector>

namespace gdi {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);
    // The union of the rectangles, which may overlap.
    explicit Region(const std::vector<RECT>& rects);

    bool empty() const { return rects_.empty(); }
    const std::vector<RECT>& rects() const { return rects_; }
    RECT box() const;  // {0,0,0,0} when empty
    bool contains(LONG x, LONG y) const;
    bool meets(const RECT& r) const;
    bool operator==(const Region& o) const;

    Region united(const Region& o) const;
    Region intersected(const Region& o) const;
    Region subtracted(const Region& o) const;
    Region xored(const Region& o) const;
    void offset(LONG dx, LONG dy);

    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int complexity() const;

private:
    enum class Op { unite, intersect, subtract, exclusive };
    Region combine(const Region& o, Op op) const;
    std::vector<RECT> rects_;
};

}  // namespace gdi

constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT r);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// dst = a op b (b unused for RGN_COPY); the result's complexity or ERROR.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT box);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, LPCRECT r);
BOOL EqualRgn(HRGN a, HRGN b);

namespace gdi {
// The region of a handle (a copy), or nothing when it is not a region.
bool region_of(HRGN rgn, Region& out);
// Replaces the region of a handle; false when it is not a region.
bool set_region(HRGN rgn, const Region& value);
// A new region handle holding the value; 0 when the table is full.
HRGN region_create(const Region& value);
}  // namespace gdi
