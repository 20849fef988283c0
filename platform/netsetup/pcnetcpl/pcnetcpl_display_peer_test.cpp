// The Network control panel on a person's display (Xvfb here): the sheet
// appears as a window of the X desktop, a click there reaches it, and
// OK saves the settings.
#include "child_process.h"
#include "registry.h"
#include "temp_machine.h"
#include "x11_screen.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

TEST(PcNetCplDisplay, APersonClicksOkOnTheSheetAndTheSettingsAreSaved) {
    if (!testservers::xvfb_installed()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    machine::TempMachine m;
    testservers::Xvfb server;
    std::string why;
    ASSERT_TRUE(server.start(800, 600, why)) << why;
    ::setenv("DISPLAY", server.display().c_str(), 1);
    ::setenv("PC_DISPLAY", "x11", 1);
    testservers::ChildProcess panel;
    const bool started = panel.start({std::string(SK_BIN_DIR) + "/pcnetcpl"}, why);
    ::unsetenv("PC_DISPLAY");
    ASSERT_TRUE(started) << why;
    std::string id;
    ASSERT_TRUE(wait_until([&] { return !(id = testservers::find_window("Skerryvane 95 Properties")).empty(); }));
    // OK sits left of Cancel and Apply along the bottom: 211 pixels left of
    // the sheet's right edge, 22 above its bottom, as its picture shows.
    // The window is named before it is mapped and painted; a click then
    // would fall on the desktop, so wait until the screen shows the button
    // (its default frame's black top edge 11 pixels above that point, its
    // grey face below) as a person waits to see it before clicking.
    testservers::WindowGeometry at;
    ASSERT_TRUE(wait_until([&] {
        at = testservers::window_geometry(id);
        return at.width > 300 && at.height > 300;
    }));
    xtest::Screen screen(server.display());
    ASSERT_TRUE(screen.ok());
    const int ok_x = at.width - 211, ok_y = at.height - 22;  // in the window
    const int edge_x = at.x + ok_x, edge_y = at.y + ok_y - 11;  // on the screen
    ASSERT_TRUE(wait_until(
        [&] { return screen.pixel(edge_x, edge_y) == 0 && screen.pixel(edge_x, edge_y + 5) == 0xC0C0C0u; }))
        << std::hex << screen.pixel(edge_x, edge_y) << " " << screen.pixel(edge_x, edge_y + 5);
    EXPECT_EQ(
        testservers::xdotool({"mousemove", "--window", id, std::to_string(ok_x), std::to_string(ok_y), "click", "1"}),
        "");
    std::string line;
    ASSERT_TRUE(panel.read_line(line, 20000));
    EXPECT_EQ(line, "pcnetcpl: settings saved");
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig", 0,
                            KEY_READ, &key),
              0);
    char data[16] = "";
    DWORD type = 0, size = sizeof data - 1;
    EXPECT_EQ(RegQueryValueExA(key, "timeout", nullptr, &type, reinterpret_cast<BYTE*>(data), &size), 0);
    RegCloseKey(key);
    EXPECT_STREQ(data, "30");
    EXPECT_NE(panel.stop(), -1);
}

}  // namespace
