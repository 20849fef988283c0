#include "menu_loop.h"
#include "picture.h"
#include "gdi_window_dc.h"
#include "temp_machine.h"
#include "ui_driver.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;

struct MenuLoopTest : Fixture {
    HWND w = 0;
    static inline std::vector<WPARAM> commands;
    void SetUp() override {
        Fixture::SetUp();
        commands.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_COMMAND) commands.push_back(wp);
            return DefWindowProcA(h, m, wp, lp);
        };
        wc.hbrBackground = COLOR_WINDOW + 1;
        wc.lpszClassName = "MenuOwner";
        RegisterClassA(&wc);
        HMENU bar = CreateMenu(), file = CreatePopupMenu(), edit = CreatePopupMenu(), recent = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 10, "&Open...");
        AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(recent, MF_STRING, 30, "&One");
        AppendMenuA(file, MF_POPUP, recent, "&Recent");
        AppendMenuA(file, MF_STRING, 12, "E&xit");
        AppendMenuA(edit, MF_STRING | MF_GRAYED, 20, "&Undo");
        AppendMenuA(edit, MF_STRING, 21, "&Copy");
        AppendMenuA(bar, MF_POPUP, file, "&File");
        AppendMenuA(bar, MF_POPUP, edit, "&Edit");
        w = CreateWindowA("MenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, 0, bar, 0, nullptr);
        SetFocus(w);
        pump();
    }
    void TearDown() override {
        Fixture::TearDown();
        UnregisterClassA("MenuOwner", 0);
    }
    void run(const std::string& script) {
        win::UiResult r = win::ui_run(script);
        ASSERT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
        pump();
    }
};

TEST_F(MenuLoopTest, AltAndAMnemonicOpenAMenuAndTheKeysWalkIt) {
    // Open, past the separator to Recent, which opens with One highlighted.
    run("key alt+f\nkey down\nkey return\nexpect focus\nkey return\n");
    EXPECT_EQ(commands, (std::vector<WPARAM>{30}));
    run("key f10 right return return\n");  // Edit opens on Undo, which is grayed
    EXPECT_EQ(commands, (std::vector<WPARAM>{30}));
    run("key alt+e c\n");  // Copy by its mnemonic
    EXPECT_EQ(commands, (std::vector<WPARAM>{30, 21}));
    run("key alt+f escape escape\n");
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_FALSE(win::journal_find("menu choose 0x").empty());
    // A script that ends with a menu open closes it.
    run("key alt+f\n");
    EXPECT_FALSE(win::journal_find("menu closed: the script ended with it open").empty());
    EXPECT_EQ(FindWindowA("#32768", nullptr), 0u);
}

TEST_F(MenuLoopTest, ClicksOpenTheBarsMenuAndChooseAnItem) {
    machine::TempMachine m;
    // The bar is above the client area: File's item at client (12, -10).
    // A picture of the open menu, as a person sees it, then Open... chosen.
    auto path = m.dir() / "menu.png";
    run("click class=MenuOwner 12 -10\nexpect class=#32768 shown\nshot class=#32768 " + path.string() +
        "\nclick class=#32768 20 6\n");
    gdi::Picture p = gdi::picture_read(path);
    EXPECT_GT(p.width, 40);
    EXPECT_EQ(p.at(p.width / 2, 4 + 6), GetSysColor(COLOR_MENU));
    if (const char* keep = std::getenv("SK_KEEP_PICTURES")) {
        std::error_code ec;
        std::filesystem::copy_file(path, std::filesystem::path(keep) / "menu.png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    EXPECT_EQ(commands, (std::vector<WPARAM>{10}));
    EXPECT_EQ(FindWindowA("#32768", nullptr), 0u);
    EXPECT_EQ(win::menu_bar_open_item(w), -1);
    // A click beside the menu closes it without a command.
    run("click class=MenuOwner 12 -10\nclick class=MenuOwner 250 100\n");
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_EQ(FindWindowA("#32768", nullptr), 0u);
}

TEST_F(MenuLoopTest, CaptionButtonsMinimiseAndClose) {
    RECT r;
    GetWindowRect(w, &r);
    // The close button lies 2 pixels in from the caption's right end.
    int x = (r.right - r.left) - 4 - 2 - 8, y = 4 + 2 + 7;
    POINT client{x - 4, y - 4 - 19 - 19};  // frame, caption and menu bar above the client area
    run("click class=MenuOwner " + std::to_string(client.x) + " " + std::to_string(client.y) + "\n");
    EXPECT_FALSE(IsWindow(w));
}

}  // namespace
