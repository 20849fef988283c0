#include "gdi_scroll_window.h"

#include "gdi.h"
#include "temp_machine.h"
#include "window_dc.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;
using ScrollWindowTest = Fixture;

gdi::Region client_update(HWND w) { return gdi::Region(win::update_region(w).rects()); }

TEST_F(ScrollWindowTest, InvalidatesExactlyTheExposedStrip) {
    machine::TempMachine m;
    gdi::set_display_bits(24);  // the shades stay as drawn
    register_logging_class("LogWin", 0, COLOR_WINDOW + 1);
    HWND w = CreateWindowA("LogWin", "Scrolled", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, 0, 0, 0, nullptr);
    ASSERT_TRUE(w);
    pump();
    ASSERT_TRUE(client_update(w).empty());
    // Rows of the client area in shades, to see them move.
    HDC dc = GetDC(w);
    for (int y = 0; y < 100; ++y) {
        RECT row{0, y, 200, y + 1};
        HBRUSH b = CreateSolidBrush(RGB(y, 0, 0));
        FillRect(dc, &row, b);
        DeleteObject(b);
    }
    ReleaseDC(w, dc);
    ASSERT_TRUE(ScrollWindow(w, 0, -13, nullptr, nullptr));
    EXPECT_TRUE(client_update(w) == gdi::Region(RECT{0, 87, 200, 100}));
    RECT u{};
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u.top, 87);
    EXPECT_EQ(u.bottom, 100);
    dc = GetDC(w);
    EXPECT_EQ(GetPixel(dc, 50, 0), RGB(13, 0, 0));
    EXPECT_EQ(GetPixel(dc, 50, 86), RGB(99, 0, 0));
    ReleaseDC(w, dc);
    pump();
    // A pending strip moves with the pixels: invalid rows 0..5, then a
    // scroll down by 20 leaves rows 20..25 and the exposed 0..20 invalid.
    RECT top{0, 0, 200, 5};
    InvalidateRect(w, &top, FALSE);
    ScrollWindowEx(w, 0, 20, nullptr, nullptr, 0, &u, SW_INVALIDATE);
    EXPECT_EQ(u.bottom, 20);
    EXPECT_TRUE(client_update(w) == gdi::Region(RECT{0, 0, 200, 25})) << client_update(w).rects().size();
    pump();
    // Sideways within a rectangle, without invalidating: only the answer.
    RECT part{50, 0, 150, 100};
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(ScrollWindowEx(w, 8, 0, &part, &part, rgn, nullptr, 0), SIMPLEREGION);
    RECT box{};
    GetRgnBox(rgn, &box);
    EXPECT_EQ(box.left, 50);
    EXPECT_EQ(box.right, 58);
    EXPECT_TRUE(client_update(w).empty());
    DeleteObject(rgn);
}

}  // namespace
