#include "gdi_scroll.h"

#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

namespace {

using gdi::test::Canvas;

// Each row y of the canvas takes the colour (y, 0, 0).
void stripes(Canvas& c, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(c.dc, x, y, RGB(y, 0, 0));
}

TEST(Scroll, MovesThePixelsAndExposesExactlyTheStrip) {
    Canvas c(20, 30);
    stripes(c, 20, 30);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT box{};
    // Up by 7 rows, as a view scrolls by a line of 7 pixels.
    ASSERT_TRUE(ScrollDC(c.dc, 0, -7, nullptr, nullptr, update, &box));
    EXPECT_EQ(box, (RECT{0, 23, 20, 30}));
    gdi::Region r;
    ASSERT_TRUE(gdi::region_of(update, r));
    EXPECT_TRUE(r == gdi::Region(RECT{0, 23, 20, 30}));
    for (int y = 0; y < 23; ++y) EXPECT_EQ(c.at(5, y), RGB(y + 7, 0, 0)) << y;
    EXPECT_EQ(c.at(5, 25), RGB(25, 0, 0));  // the exposed strip keeps its old picture until painted
    // Down by 3 inside a scroll rectangle, clipped: only the overlap moves,
    // and the strip at its top is exposed.
    stripes(c, 20, 30);
    RECT scroll{0, 10, 20, 20}, clip{0, 0, 10, 30};
    ASSERT_TRUE(ScrollDC(c.dc, 0, 3, &scroll, &clip, update, &box));
    EXPECT_EQ(box, (RECT{0, 10, 10, 13}));
    EXPECT_EQ(c.at(2, 15), RGB(12, 0, 0));
    EXPECT_EQ(c.at(15, 15), RGB(15, 0, 0));  // outside the clip rectangle
    EXPECT_EQ(c.at(2, 9), RGB(9, 0, 0));     // outside the scroll rectangle
    // Sideways by a column.
    stripes(c, 20, 30);
    ScrollDC(c.dc, 4, 0, nullptr, nullptr, 0, &box);
    EXPECT_EQ(box, (RECT{0, 0, 4, 30}));
    DeleteObject(update);
}

TEST(Scroll, WindowOriginCountsInLogicalUnits) {
    Canvas c(10, 10);
    SetWindowOrgEx(c.dc, 100, 100, nullptr);
    RECT box{};
    ScrollDC(c.dc, 0, -2, nullptr, nullptr, 0, &box);
    EXPECT_EQ(box, (RECT{100, 108, 110, 110}));
}

}  // namespace
