/*
 * Tests drawing through window contexts onto the surface of a top-level window. The fixture makes
 * a 100 by 80 surface for each test; a test then describes a place (window, origin, size, visible
 * region), gets a context for it, draws with the GDI calls and looks at the pixels that changed.
 * Places and pixels are in surface units, while drawing calls and the display list use units
 * relative to the place's origin, so most expected values are one shifted against the other.
 * Surfaces and display lists are kept under window handles, which is why the fixture drops them at
 * the end.
 */
#include "gdi_window_dc.h"

#include "gdi_display_list.h"
#include "gdi_shapes.h"
#include "gdi_surface.h"
#include "gdi_test_canvas.h"
#include "gdi_text.h"

#include <gtest/gtest.h>

namespace {

// No window is created for these two; they only serve as keys for the surface and the display
// lists.
constexpr HWND kTop = 0x1234;
constexpr HWND kChild = 0x1238;

// A window's client area at (4, 20) of its 100 x 80 surface, and a child at
// (10, 10) of that client area, visible only where the region says.
class WindowDc : public ::testing::Test {
protected:
    WindowDc() {
        gdi::set_display_bits(24);
        surface = gdi::window_surface(kTop, 100, 80);
    }
    ~WindowDc() override {
        gdi::window_surface_drop(kTop);
        gdi::display_list_forget(kTop);
        gdi::display_list_forget(kChild);
    }
    machine::TempMachine machine;
    std::shared_ptr<gdi::Surface> surface;
};

TEST_F(WindowDc, DrawsAtTheOriginInsideTheVisibleRegion) {
    gdi::WindowDcPlace place;
    place.hwnd = kChild;
    place.top = kTop;
    place.origin = POINT{14, 30};
    place.size = SIZE{30, 20};
    // The child's 30 x 20 area without its top left 10 x 10 corner: 14 + 10 = 24 and 30 + 10 = 40.
    place.visible = gdi::Region(RECT{14, 30, 44, 50}).subtracted(gdi::Region(RECT{14, 30, 24, 40}));
    HDC dc = gdi::window_dc_create(place);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(gdi::window_dc_window(dc), kChild);
    // Far larger than the device area on every side, so only the clipping keeps the fill inside.
    RECT all{-100, -100, 200, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(gdi::colour_of(surface->get(13, 30)), RGB(255, 255, 255));
    EXPECT_EQ(gdi::colour_of(surface->get(15, 31)), RGB(255, 255, 255));  // not visible
    EXPECT_EQ(gdi::colour_of(surface->get(25, 31)), RGB(0, 0, 0));
    EXPECT_EQ(gdi::colour_of(surface->get(43, 49)), RGB(0, 0, 0));
    EXPECT_EQ(gdi::colour_of(surface->get(44, 49)), RGB(255, 255, 255));
    RECT box{};
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    // The missing corner makes the region complex but does not shrink its bounds, which come back
    // relative to the origin.
    EXPECT_EQ(box, (RECT{0, 0, 30, 20}));
    // Device (12, 1) is surface (26, 31), just right of the missing corner.
    EXPECT_EQ(GetPixel(dc, 12, 1), RGB(0, 0, 0));
    EXPECT_FALSE(DeleteDC(dc));  // a window's context goes back through the window manager
    EXPECT_TRUE(gdi::window_dc_release(dc));
    EXPECT_FALSE(gdi::window_dc_release(dc));
}

TEST_F(WindowDc, TheDisplayListRecordsDeviceGeometry) {
    gdi::WindowDcPlace place{kTop, kTop, POINT{4, 20}, SIZE{92, 56}, gdi::Region(RECT{4, 20, 96, 76})};
    HDC dc = gdi::window_dc_create(place);
    ASSERT_NE(dc, 0u);
    SetWindowOrgEx(dc, 0, 10, nullptr);  // a view scrolled by 10
    RECT r{1, 12, 30, 22};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    TextOutA(dc, 5, 15, "Subject:", 8);
    MoveToEx(dc, 0, 10, nullptr);
    LineTo(dc, 50, 10);
    gdi::window_dc_release(dc);
    auto list = gdi::display_list(kTop);
    ASSERT_EQ(list.size(), 3u) << gdi::display_list_text(kTop);
    EXPECT_EQ(list[0].op, "FillRect");
    // The window origin is taken off, so 12 and 22 become 2 and 12; x stays as it was.
    EXPECT_EQ(list[0].rect, (RECT{1, 2, 30, 12}));
    EXPECT_EQ(list[0].colour, RGB(255, 0, 0));
    EXPECT_EQ(list[1].op, "TextOut");
    EXPECT_EQ(list[1].text, "Subject:");
    EXPECT_EQ(list[1].points[0].x, 5);
    EXPECT_EQ(list[1].points[0].y, 5);
    // MoveToEx adds no entry of its own; its point becomes the first point of the line.
    EXPECT_EQ(list[2].op, "LineTo");
    EXPECT_EQ(list[2].points[1].x, 50);
    EXPECT_EQ(list[2].points[1].y, 0);
    EXPECT_EQ(gdi::colour_of(surface->get(5, 22)), RGB(255, 0, 0));  // client (1, 2)
    EXPECT_TRUE(gdi::display_list(kChild).empty());
    gdi::display_list_clear(kTop);
    EXPECT_TRUE(gdi::display_list(kTop).empty());
    DeleteObject(red);
}

TEST_F(WindowDc, ResizingKeepsTheOverlap) {
    surface->put(2, 2, gdi::pixel_of(RGB(1, 2, 3)));
    auto bigger = gdi::window_surface(kTop, 120, 90);
    ASSERT_NE(bigger, nullptr);
    EXPECT_EQ(gdi::colour_of(bigger->get(2, 2)), RGB(1, 2, 3));
    // This point lies outside the old 100 x 80, so it shows what the added area is filled with.
    EXPECT_EQ(gdi::colour_of(bigger->get(110, 85)), RGB(255, 255, 255));
    EXPECT_EQ(gdi::window_surface_of(kTop), bigger);
    EXPECT_EQ(gdi::window_surface(kTop, 0, 10), nullptr);
    gdi::window_surface_drop(kTop);
    gdi::WindowDcPlace place{kTop, kTop, POINT{0, 0}, SIZE{1, 1}, gdi::Region()};
    EXPECT_EQ(gdi::window_dc_create(place), 0u);
}

}  // namespace
