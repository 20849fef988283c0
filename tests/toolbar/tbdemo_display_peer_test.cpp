// The tool-bar demonstration on a person's display (Xvfb here): `win16
// tbdemo` shows its frame on the X screen, a click of xdotool on a check
// button reaches the tool bar, which tells the program, and the screen
// shows the button checked.
#include "child_process.h"
#include "gdi.h"
#include "temp_machine.h"
#include "winsys.h"
#include "x11_screen.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

template <class F>
bool wait_until(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TbDemoDisplay, APersonClicksACheckButtonOnTheScreen) {
    if (!testservers::xvfb_installed()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    machine::TempMachine machine;
    testservers::Xvfb server;
    std::string why;
    ASSERT_TRUE(server.start(800, 600, why)) << why;
    auto journal = machine.dir() / "journal.txt";
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("PC_DISPLAY", "x11", 1);
    ::setenv("SK_UI_JOURNAL", journal.c_str(), 1);
    testservers::ChildProcess demo;
    bool started = demo.start({std::string(SK_BIN_DIR) + "/win16", "tbdemo"}, why);
    ::unsetenv("SK_UI_JOURNAL");
    ::unsetenv("PC_DISPLAY");
    ASSERT_TRUE(started) << why;
    std::string id;
    ASSERT_TRUE(wait_until([&] { return !(id = testservers::find_window("Tool bar demo")).empty(); }));
    xtest::Screen screen(server.display());
    ASSERT_TRUE(screen.ok());

    // The frame's client area lies inside its sizing frame, caption and menu
    // bar; the bar's own client area one border further in. Italic is the
    // eighth button, its cell from x = 139.
    RECT in = win::nonclient_insets(WS_OVERLAPPEDWINDOW, 0, true);
    int bar_x = in.left + GetSystemMetrics(SM_CXBORDER), bar_y = in.top + GetSystemMetrics(SM_CYBORDER);
    const testservers::WindowGeometry at = testservers::window_geometry(id);
    int cell_x = at.x + bar_x + 139, cell_y = at.y + bar_y + 1;
    // Before the click, once the picture is on the screen: a raised face,
    // the highlight just inside its frame.
    ASSERT_TRUE(wait_until([&] {
        return screen.pixel(cell_x + 5, cell_y + 3) == 0xC0C0C0u && screen.pixel(cell_x + 1, cell_y + 1) == 0xFFFFFFu &&
               screen.pixel(cell_x + 1, cell_y) == 0;
    })) << std::hex << screen.pixel(cell_x + 5, cell_y + 3) << " " << screen.pixel(cell_x + 1, cell_y + 1);

    EXPECT_EQ(testservers::xdotool(
                  {"mousemove", "--window", id, std::to_string(bar_x + 150), std::to_string(bar_y + 12), "click", "1"}),
              "");
    EXPECT_TRUE(wait_until([&] { return read_file(journal).find("\"Tool bar demo - Italic (checked)\"") != std::string::npos; }))
        << read_file(journal);
    // Checked: the halftone of face and highlight round the image.
    EXPECT_TRUE(wait_until([&] {
        return screen.pixel(cell_x + 2, cell_y + 3) != screen.pixel(cell_x + 3, cell_y + 3) &&
               screen.pixel(cell_x + 2, cell_y + 3) == screen.pixel(cell_x + 3, cell_y + 4);
    }));
    EXPECT_NE(demo.stop(), -1);
}

}  // namespace
