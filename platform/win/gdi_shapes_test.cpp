/*
 * Draws on small canvases and compares the resulting pixels with exact expectations, covering line
 * ends, raster operations, dashes, outlines and fills. The tests rely on the black one-pixel
 * default pen unless they select another. Pens and brushes a test creates are deselected before
 * they are deleted.
 */
#include "gdi_shapes.h"

#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

namespace {

using gdi::test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(Shapes, LinesLightTheirStartButNotTheirEnd) {
    Canvas c(12, 12);
    MoveToEx(c.dc, 1, 1, nullptr);
    ASSERT_TRUE(LineTo(c.dc, 9, 1));
    EXPECT_EQ(c.ink(kWhite), (RECT{1, 1, 9, 2}));
    POINT pos{};
    GetCurrentPositionEx(c.dc, &pos);
    EXPECT_EQ(pos.x, 9);
    c.clear(kWhite);
    // A closed square of four lines lights each corner once.
    POINT sq[5] = {{2, 2}, {8, 2}, {8, 8}, {2, 8}, {2, 2}};
    Polyline(c.dc, sq, 5);
    // Each side lights 6 pixels, its start but not its end, so four sides make 24. Lighting both
    // ends would still give 24 distinct pixels only if corners were shared, so the ink bounds
    // below check the far corner as well.
    EXPECT_EQ(c.count(RECT{0, 0, 12, 12}, kBlack), 24);
    EXPECT_EQ(c.ink(kWhite), (RECT{2, 2, 9, 9}));
    c.clear(kWhite);
    MoveTo(c.dc, 0, 0);
    LineTo(c.dc, 5, 5);  // a diagonal: (0,0) to (4,4)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.at(i, i), kBlack) << i;
    EXPECT_EQ(c.at(5, 5), kWhite);
}

TEST(Shapes, NotPenTwiceRestoresAndNopLeaves) {
    Canvas c(10, 3);
    c.clear(RGB(192, 192, 192));
    SetROP2(c.dc, R2_NOT);
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 10, 1);
    // Inverting 192 gives 255 - 192 = 63 in each channel.
    EXPECT_EQ(c.at(4, 1), RGB(63, 63, 63));
    // The first LineTo left the position at (10, 1), so it must go back before the same pixels can
    // be inverted again.
    MoveToEx(c.dc, 0, 1, nullptr);
    LineTo(c.dc, 10, 1);
    EXPECT_EQ(c.count(RECT{0, 0, 10, 3}, RGB(192, 192, 192)), 30);
    SetROP2(c.dc, R2_NOP);
    Rectangle(c.dc, 0, 0, 10, 3);
    EXPECT_EQ(c.count(RECT{0, 0, 10, 3}, RGB(192, 192, 192)), 30);
}

TEST(Shapes, DottedPenLeavesGapsOrFillsThemInOpaqueMode) {
    Canvas c(12, 1);
    HPEN dot = CreatePen(PS_DOT, 1, kRed);
    HGDIOBJ old = SelectObject(c.dc, dot);
    SetBkMode(c.dc, TRANSPARENT);
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 12, 0);
    EXPECT_EQ(c.rows(RECT{0, 0, 12, 1}, kRed), "###...###...\n");
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, RGB(0, 0, 255));
    MoveToEx(c.dc, 0, 0, nullptr);
    LineTo(c.dc, 12, 0);
    // Pixel 4 lies in the first gap, pixels 3 to 5, which now takes the background colour.
    EXPECT_EQ(c.at(4, 0), RGB(0, 0, 255));
    SelectObject(c.dc, old);
    DeleteObject(dot);
}

TEST(Shapes, RectangleOutlineAndInterior) {
    Canvas c(12, 12);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.dc, red);
    ASSERT_TRUE(Rectangle(c.dc, 2, 2, 8, 7));
    EXPECT_EQ(c.ink(kWhite), (RECT{2, 2, 8, 7}));
    EXPECT_EQ(c.at(2, 2), kBlack);
    EXPECT_EQ(c.at(7, 6), kBlack);
    // The outline takes one pixel from each side of the 6 by 5 rectangle, leaving 4 by 3 for the
    // brush.
    EXPECT_EQ(c.count(RECT{0, 0, 12, 12}, kRed), 4 * 3);
    // With the null pen the brush fills one pixel less each way.
    c.clear(kWhite);
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 2, 2, 8, 7);
    EXPECT_EQ(c.ink(kWhite), (RECT{2, 2, 7, 6}));
    // A wide pen draws inside the rectangle.
    c.clear(kWhite);
    HPEN wide = CreatePen(PS_SOLID, 2, kBlack);
    SelectObject(c.dc, wide);
    Rectangle(c.dc, 1, 1, 11, 11);
    EXPECT_EQ(c.ink(kWhite), (RECT{1, 1, 11, 11}));
    // The rectangle is 10 by 10, and two pixels of pen on every side leave 6 by 6.
    EXPECT_EQ(c.count(RECT{0, 0, 12, 12}, kRed), 6 * 6);
    SelectObject(c.dc, old);
    SelectObject(c.dc, GetStockObject(BLACK_PEN));
    DeleteObject(wide);
    DeleteObject(red);
}

TEST(Shapes, EllipseAndPolygonStayInTheirBounds) {
    Canvas c(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(c.dc, red);
    ASSERT_TRUE(Ellipse(c.dc, 2, 3, 18, 15));
    RECT ink = c.ink(kWhite);
    EXPECT_GE(ink.left, 2);
    EXPECT_GE(ink.top, 3);
    EXPECT_LE(ink.right, 18);
    EXPECT_LE(ink.bottom, 15);
    EXPECT_EQ(c.at(10, 9), kRed);
    EXPECT_EQ(c.at(2, 3), kWhite);  // corners are outside
    c.clear(kWhite);
    POINT tri[3] = {{2, 2}, {17, 2}, {2, 17}};
    ASSERT_TRUE(Polygon(c.dc, tri, 3));
    EXPECT_EQ(c.at(4, 4), kRed);
    // The slanted edge runs along x + y = 19, so (16, 16) is well outside although it is within
    // the triangle's bounds.
    EXPECT_EQ(c.at(16, 16), kWhite);
    EXPECT_EQ(c.at(2, 2), kBlack);
    SelectObject(c.dc, old);
    DeleteObject(red);
}

}  // namespace
