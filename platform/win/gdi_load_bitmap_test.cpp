/*
 * Loads one bitmap resource by integer id, by name and by "#7", and checks its size and two
 * opposite corner pixels through a memory context.
 */
#include "gdi_dib.h"

#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gdi::test::Canvas;

TEST(LoadBitmap, ResourcesByNumberAndByName) {
    Canvas c(8, 8, 8);
    const std::vector<LPCSTR> names = {MAKEINTRESOURCEA(7), "halves", "#7"};
    for (LPCSTR name : names) {
        HBITMAP bm = LoadBitmapA(0, name);
        ASSERT_NE(bm, 0u);
        BITMAP info{};
        GetObject(bm, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 8);
        EXPECT_EQ(info.bmHeight, 8);
        HDC m = CreateCompatibleDC(c.dc);
        HGDIOBJ old = SelectObject(m, bm);
        EXPECT_EQ(GetPixel(m, 0, 0), RGB(128, 128, 128));
        EXPECT_EQ(GetPixel(m, 7, 7), RGB(255, 0, 255));
        // The bitmap is taken out of the context before either is deleted, as GDI expects.
        SelectObject(m, old);
        DeleteDC(m);
        DeleteObject(bm);
    }
    // An id with no resource must give 0.
    EXPECT_EQ(LoadBitmapA(0, MAKEINTRESOURCEA(8)), 0u);
}

}  // namespace
