// A window of the window manager on a person's display (Xvfb here): it
// appears on the X screen with its title once shown, a screenshot shows its
// picture and what it paints later, and xdotool's click into it reaches the
// window procedure as WM_LBUTTONDOWN/UP at the client point clicked, and a
// key as WM_KEYDOWN and WM_CHAR.
#include "display.h"
#include "gdi.h"
#include "gdi_surface.h"
#include "gdi_table.h"
#include "gdi_window_dc.h"
#include "winsys.h"
#include "x11_screen.h"

#include "temp_machine.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_seen;

LRESULT CALLBACK seen_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP)
        g_seen.push_back(std::string(m == WM_LBUTTONDOWN ? "down " : "up ") + std::to_string(GET_X_LPARAM(lp)) + "," +
                         std::to_string(GET_Y_LPARAM(lp)));
    if (m == WM_CHAR) g_seen.push_back("char " + std::string(1, static_cast<char>(wp)));
    if (m == WM_KEYDOWN) g_seen.push_back("key " + std::to_string(wp));
    return DefWindowProcA(h, m, wp, lp);
}

// Pumps this thread's messages until `done` or ten seconds.
template <class F>
bool pump_until(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

TEST(WindowDisplay, AShownWindowTakesClicksAndKeysFromTheScreen) {
    if (!testservers::xvfb_installed()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    machine::TempMachine machine;
    testservers::Xvfb server;
    std::string why;
    ASSERT_TRUE(server.start(800, 600, why)) << why;
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("PC_DISPLAY", "x11", 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = seen_proc;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "OnScreen";
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND w = CreateWindowA("OnScreen", "Skerry window on screen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 200,
                           150, 0, 0, 0, nullptr);
    ASSERT_TRUE(w);
    SetFocus(w);
    ASSERT_TRUE(pump_until([&] { return display::x_window_of(w) != 0; }));
    std::string id = std::to_string(display::x_window_of(w));
    ASSERT_TRUE(pump_until([&] { return testservers::find_window("Skerry window on screen") == id; }));
    // A screenshot of the display shows the window's picture where it lies.
    xtest::Screen screen(server.display());
    ASSERT_TRUE(screen.ok());
    RECT wr;
    GetWindowRect(w, &wr);
    auto surface = gdi::window_surface_of(w);
    ASSERT_NE(surface, nullptr);
    auto shows_picture = [&] {
        gdi::Lock lock(gdi::mutex());
        for (int y = 2; y < surface->height(); y += 13)
            for (int x = 2; x < surface->width(); x += 17)
                if (screen.pixel(wr.left + x, wr.top + y) != surface->get(x, y)) return false;
        return true;
    };
    ASSERT_TRUE(pump_until([&] { return screen.viewable(display::x_window_of(w)) && shows_picture(); }));
    EXPECT_EQ(screen.pixel(wr.left + 100, wr.top + 10), gdi::pixel_of(GetSysColor(COLOR_ACTIVECAPTION)));
    // What it paints afterwards reaches the screen too.
    HDC dc = GetDC(w);
    RECT corner{0, 0, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &corner, red);
    ReleaseDC(w, dc);
    DeleteObject(red);
    POINT c{5, 5};
    ClientToScreen(w, &c);
    EXPECT_TRUE(pump_until([&] { return screen.pixel(c.x, c.y) == 0xFF0000u; }));
    // The client area starts 4 + 19 pixels in (sizing frame and caption).
    EXPECT_EQ(testservers::xdotool({"mousemove", "--window", id, "34", "43", "click", "1"}), "");
    ASSERT_TRUE(pump_until([&] { return g_seen.size() >= 2; }));
    EXPECT_EQ(g_seen[0], "down 30,20");
    EXPECT_EQ(g_seen[1], "up 30,20");
    EXPECT_EQ(testservers::xdotool({"key", "--window", id, "a"}), "");
    ASSERT_TRUE(pump_until([&] { return g_seen.size() >= 4; }));
    EXPECT_EQ(g_seen[2], "key 65");
    EXPECT_EQ(g_seen[3], "char a");
    DestroyWindow(w);
    EXPECT_EQ(display::x_window_of(w), 0u);
    display::stop();
    ::unsetenv("PC_DISPLAY");
}

}  // namespace
