// The display for people on a real X server: a window's picture appears on
// the screen where the window is, and xdotool's clicks and keys come back
// as input at the right places.
#include "display.h"

#include "gdi_surface.h"
#include "gdi_table.h"
#include "gdi_window_dc.h"
#include "temp_machine.h"
#include "x11_screen.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr HWND kTop = 0x2004;

struct Event {
    std::string kind;  // "move", "button", "key", "close"
    HWND top;
    int x, y, code;
    bool down;
};

std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<Event> g_events;

void add(Event e) {
    std::lock_guard lock(g_mutex);
    g_events.push_back(e);
    g_cv.notify_all();
}

const display::Sink kSink = {
    [](HWND t, int x, int y) { add({"move", t, x, y, 0, false}); },
    [](HWND t, int x, int y, int b, bool down) { add({"button", t, x, y, b, down}); },
    [](HWND t, UINT vk, bool down) { add({"key", t, 0, 0, static_cast<int>(vk), down}); },
    [](HWND t) { add({"close", t, 0, 0, 0, false}); },
};

// Waits (up to 10 seconds) for an event that the predicate accepts.
bool wait_for(const std::function<bool(const Event&)>& want, Event* got = nullptr) {
    std::unique_lock lock(g_mutex);
    return g_cv.wait_for(lock, std::chrono::seconds(10), [&] {
        for (const Event& e : g_events)
            if (want(e)) {
                if (got) *got = e;
                return true;
            }
        return false;
    });
}

bool eventually(const std::function<bool()>& cond) {
    for (int i = 0; i < 200; ++i) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class DisplayX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testservers::xvfb_installed()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
        std::string why;
        ASSERT_TRUE(server.start(800, 600, why)) << why;
        ::setenv("DISPLAY", server.display().c_str(), 1);
    }
    void TearDown() override { display::stop(); }

    machine::TempMachine machine;
    testservers::Xvfb server;
};

TEST_F(DisplayX11, WindowShowsItsPictureAndTakesClicksAndKeys) {
    ASSERT_TRUE(display::start(kSink));
    // A 120 x 80 picture: the left half red, the right half blue.
    auto surface = gdi::window_surface(kTop, 120, 80);
    ASSERT_NE(surface, nullptr);
    {
        gdi::Lock lock(gdi::mutex());
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) surface->put(x, y, x < 60 ? 0xFF0000 : 0x0000FF);
    }
    display::window_place(kTop, RECT{50, 40, 170, 120}, "Skerry test window");
    display::window_show(kTop, true);
    display::window_update(kTop, *surface);
    std::uint32_t id = display::x_window_of(kTop);
    ASSERT_NE(id, 0u);

    // The desktop finds it by its title.
    std::string found;
    ASSERT_TRUE(eventually([&] {
        found = testservers::find_window("Skerry test window");
        return found == std::to_string(id);
    })) << found;

    // A screenshot of the display shows the picture where the window is.
    xtest::Screen screen(server.display());
    ASSERT_TRUE(screen.ok());
    ASSERT_TRUE(eventually([&] { return screen.viewable(id) && screen.pixel(60, 50) == 0xFF0000u; }))
        << std::hex << screen.pixel(60, 50);
    EXPECT_EQ(screen.pixel(160, 110), 0x0000FFu);
    EXPECT_NE(screen.pixel(171, 121), 0x0000FFu);  // outside the window

    // A new picture replaces the old one.
    {
        gdi::Lock lock(gdi::mutex());
        surface->put(0, 0, 0x00FF00);
    }
    display::window_update(kTop, *surface);
    EXPECT_TRUE(eventually([&] { return screen.pixel(50, 40) == 0x00FF00u; }));

    // A click at (30, 20) of the window reaches the sink there.
    EXPECT_EQ(testservers::xdotool({"mousemove", "--window", std::to_string(id), "30", "20", "click", "1"}), "");
    Event e{};
    ASSERT_TRUE(wait_for([](const Event& v) { return v.kind == "button" && v.down; }, &e));
    EXPECT_EQ(e.top, kTop);
    EXPECT_EQ(e.x, 30);
    EXPECT_EQ(e.y, 20);
    EXPECT_EQ(e.code, 1);
    ASSERT_TRUE(wait_for([](const Event& v) { return v.kind == "button" && !v.down; }, &e));
    EXPECT_EQ(e.x, 30);
    EXPECT_TRUE(wait_for([](const Event& v) { return v.kind == "move" && v.x == 30 && v.y == 20; }));
    // Keys typed while the pointer is over the window come to it.
    EXPECT_EQ(testservers::xdotool({"key", "a", "Return", "shift+F5"}), "");
    EXPECT_TRUE(wait_for([](const Event& v) { return v.kind == "key" && v.code == 'A' && v.down; }));
    EXPECT_TRUE(wait_for([](const Event& v) { return v.kind == "key" && v.code == 'A' && !v.down; }));
    EXPECT_TRUE(wait_for([](const Event& v) { return v.kind == "key" && v.code == 0x0D && v.down; }));
    EXPECT_TRUE(wait_for([](const Event& v) { return v.kind == "key" && v.code == 0x10 && v.down; }));
    EXPECT_TRUE(wait_for([](const Event& v) { return v.kind == "key" && v.code == 0x74 && v.down; }));

    // Hidden, it leaves the screen; destroyed, the desktop no longer has it.
    display::window_show(kTop, false);
    EXPECT_TRUE(eventually([&] { return !screen.viewable(id); }));
    display::window_destroy(kTop);
    EXPECT_EQ(display::x_window_of(kTop), 0u);
    EXPECT_TRUE(eventually([&] { return testservers::find_window("Skerry test window") != std::to_string(id); }));
    gdi::window_surface_drop(kTop);
}

TEST_F(DisplayX11, NoServerMeansHeadless) {
    ::setenv("DISPLAY", ":999", 1);  // nobody listens there
    EXPECT_FALSE(display::start(kSink));
    EXPECT_FALSE(display::running());
    display::window_place(kTop, RECT{0, 0, 10, 10}, "nowhere");  // does nothing, does not crash
    EXPECT_EQ(display::x_window_of(kTop), 0u);
}

}  // namespace
