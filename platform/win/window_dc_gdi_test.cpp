/*
 * Paints a framed top-level window through the message pump, writes its surface to a PNG and reads
 * single pixels back to compare them with the system colours. A second window then takes the
 * activation, and the same surface, fetched only once, is written again to show the changed
 * caption. Pixel positions count from the window's own corner, not from the screen.
 */
#include "gdi_window_dc.h"
#include "picture.h"
#include "temp_machine.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;
using WindowPictureTest = Fixture;

TEST_F(WindowPictureTest, AFrameWithCaptionMenuBarAndClientIsPainted) {
    machine::TempMachine m;
    register_logging_class("LogWin", 0, COLOR_WINDOW + 1);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_POPUP, CreatePopupMenu(), "&File");
    AppendMenuA(bar, MF_POPUP | MF_GRAYED, CreatePopupMenu(), "&Help");
    HWND w = CreateWindowA("LogWin", "Pictured", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 240, 160, 0, bar, 0, nullptr);
    ASSERT_TRUE(w);
    pump();
    auto surface = gdi::window_surface_of(w);
    ASSERT_TRUE(surface);
    auto path = m.dir() / "window.png";
    ASSERT_TRUE(gdi::picture_write(*surface, RECT{0, 0, 240, 160}, path));
    gdi::Picture p = gdi::picture_read(path);
    ASSERT_EQ(p.width, 240);
    EXPECT_EQ(p.at(120, 4 + 8), GetSysColor(COLOR_ACTIVECAPTION));            // caption
    EXPECT_EQ(p.at(200, 4 + 19 + 10), GetSysColor(COLOR_MENU));               // menu bar, right of its items
    EXPECT_EQ(p.at(120, 100), RGB(255, 255, 255));                            // client, the class brush
    EXPECT_EQ(p.at(1, 100), GetSysColor(COLOR_BTNHIGHLIGHT));                 // the frame's light edge
    // Another window activated: the caption turns inactive.
    HWND other = CreateWindowA("LogWin", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 300, 20, 100, 100, 0, 0, 0, nullptr);
    // The first window ends at x = 20 + 240 = 260 and this one starts at 300, so the caption
    // changes by activation and not by being covered.
    ASSERT_TRUE(other);
    pump();
    ASSERT_TRUE(gdi::picture_write(*surface, RECT{0, 0, 240, 160}, path));
    p = gdi::picture_read(path);
    EXPECT_EQ(p.at(120, 4 + 8), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(p.at(120, 100), RGB(255, 255, 255));  // the frame kept off the client
    // The copy kept is the second picture, since both were written to the same path. A failed copy
    // only fills ec and does not fail the test.
    if (const char* keep = std::getenv("SK_KEEP_PICTURES")) {
        std::error_code ec;
        std::filesystem::copy_file(path, std::filesystem::path(keep) / "window.png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

}  // namespace
