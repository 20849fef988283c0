/*
 * Checks region arithmetic on values, then the same operations through handles, then the plain
 * rectangle calls. Expected numbers are small enough to work out by hand, and comparisons between
 * regions also test that the stored form is canonical.
 */
#include "gdi_region.h"

#include "gdi_objects.h"
#include "gdi_rect.h"
#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

namespace {

using gdi::Region;

// Adds up the rectangles one by one, so an overlap between them would count twice and show as too
// large an area.
int area(const Region& r) {
    int n = 0;
    for (const RECT& q : r.rects()) n += (q.right - q.left) * (q.bottom - q.top);
    return n;
}

TEST(Region, OperationsAreExactAndCanonical) {
    Region a(RECT{0, 0, 10, 10}), b(RECT{5, 5, 15, 15});
    // The squares share 5 x 5 pixels: the union is 100 + 100 - 25, the difference 100 - 25 and the
    // xor 200 - 50.
    EXPECT_EQ(area(a.united(b)), 175);
    EXPECT_EQ(a.intersected(b).box(), (RECT{5, 5, 10, 10}));
    EXPECT_EQ(area(a.subtracted(b)), 75);
    EXPECT_EQ(area(a.xored(b)), 150);
    EXPECT_TRUE(a.subtracted(a).empty());
    // The same set built two ways has the same rectangles.
    Region left(RECT{0, 0, 5, 10}), right(RECT{5, 0, 10, 10});
    EXPECT_TRUE(left.united(right) == a);
    EXPECT_EQ(left.united(right).rects().size(), 1u);
    Region top(RECT{0, 0, 10, 5}), bottom(RECT{0, 5, 10, 10});
    EXPECT_TRUE(top.united(bottom) == a);
    // A hole makes four bands' worth of rectangles and answers points.
    Region ring = a.subtracted(Region(RECT{3, 3, 7, 7}));
    EXPECT_EQ(ring.complexity(), COMPLEXREGION);
    EXPECT_FALSE(ring.contains(5, 5));
    EXPECT_TRUE(ring.contains(1, 5));
    // The hole ends at 7, so this square reaches the ring at row and column 7, while the next one
    // lies wholly inside the hole.
    EXPECT_TRUE(ring.meets(RECT{6, 6, 8, 8}));
    EXPECT_FALSE(ring.meets(RECT{4, 4, 6, 6}));
}

TEST(Region, HandlesThroughCombineRgn) {
    gdi::test::Canvas canvas(4, 4);
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(20, 0, 30, 10), out = CreateRectRgn(0, 0, 0, 0);
    // Columns 10 to 20 stay empty, so the union needs two rectangles, though its box spans the
    // gap.
    EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetRgnBox(out, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{0, 0, 30, 10}));
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
    EXPECT_EQ(CombineRgn(out, a, 0, RGN_COPY), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, a));
    EXPECT_EQ(OffsetRgn(out, 5, 5), SIMPLEREGION);
    // After the move the region is {5, 5, 15, 15}: 14 is its last row and column, 15 is already
    // outside.
    EXPECT_TRUE(PtInRegion(out, 14, 14));
    EXPECT_FALSE(PtInRegion(out, 15, 15));
    EXPECT_EQ(CombineRgn(out, a, b, 99), ERROR);
    // A pen is a valid handle of another kind, so the region lookup must refuse it.
    EXPECT_EQ(CombineRgn(out, a, GetStockObject(BLACK_PEN), RGN_OR), ERROR);
    for (HRGN r : {a, b, out}) EXPECT_TRUE(DeleteObject(r));
}

TEST(Rect, ArithmeticAsWindowsDoes) {
    RECT r{}, a{0, 0, 10, 10}, b{0, 0, 10, 4}, c{5, 5, 5, 9};
    EXPECT_TRUE(SubtractRect(&r, &a, &b));
    EXPECT_EQ(r, (RECT{0, 4, 10, 10}));
    RECT d{2, 2, 4, 4};
    EXPECT_TRUE(SubtractRect(&r, &a, &d));  // no whole side taken off: a itself
    EXPECT_EQ(r, a);
    EXPECT_TRUE(UnionRect(&r, &c, &d));  // an empty rectangle adds nothing
    EXPECT_EQ(r, d);
    RECT far{20, 20, 30, 30}, one{1, 1, 1, 1};
    EXPECT_FALSE(IntersectRect(&r, &b, &far));
    EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
    EXPECT_TRUE(PtInRect(&a, POINT{0, 9}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 9}));
    // One has no width, the other neither width nor height; as both are empty they are equal
    // despite different corners.
    EXPECT_TRUE(EqualRect(&c, &one));
}

}  // namespace
