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

std::string xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/xdotool");
    std::string out;
    if (testservers::run_program(args, out) != 0) return "";
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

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
    ASSERT_TRUE(wait_until([&] { return !(id = xdotool({"search", "--name", "^Tool bar demo$"})).empty(); }));
    xtest::Screen screen(server.display());
    ASSERT_TRUE(screen.ok());

    // The frame's client area lies inside its sizing frame, caption and menu
    // bar; the bar's own client area one border further in. Italic is the
    // eighth button, its cell from x = 139.
    RECT in = win::nonclient_insets(WS_OVERLAPPEDWINDOW, 0, true);
    int bar_x = in.left + GetSystemMetrics(SM_CXBORDER), bar_y = in.top + GetSystemMetrics(SM_CYBORDER);
    std::string geometry = xdotool({"getwindowgeometry", "--shell", id});
    int wx = 0, wy = 0;
    std::istringstream g(geometry);
    for (std::string line; std::getline(g, line);) {
        if (line.rfind("X=", 0) == 0) wx = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) wy = std::stoi(line.substr(2));
    }
    int cell_x = wx + bar_x + 139, cell_y = wy + bar_y + 1;
    // Before the click, once the picture is on the screen: a raised face,
    // the highlight just inside its frame.
    ASSERT_TRUE(wait_until([&] {
        return screen.pixel(cell_x + 5, cell_y + 3) == 0xC0C0C0u && screen.pixel(cell_x + 1, cell_y + 1) == 0xFFFFFFu &&
               screen.pixel(cell_x + 1, cell_y) == 0;
    })) << std::hex << screen.pixel(cell_x + 5, cell_y + 3) << " " << screen.pixel(cell_x + 1, cell_y + 1);

    EXPECT_EQ(xdotool({"mousemove", "--window", id, std::to_string(bar_x + 150), std::to_string(bar_y + 12), "click",
                       "1"}),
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
