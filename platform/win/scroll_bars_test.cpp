/*
 * Checks scroll bars and the spin control from the outside, through the public calls, scripted
 * clicks and sent messages. The fixture makes a parent window with a vertical bar of its own, and
 * the parent's procedure turns each scroll or command message into a short string in a shared
 * list. The tests compare that list with the exact sequence expected, so a missing, extra or
 * misplaced message fails them. Tests that check several steps clear the list between them.
 */
#include "controls.h"
#include "spin.h"
#include "dialog_test_util.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_scrolls;

// Records a scroll as direction, code and source: V1c is WM_VSCROLL with code 1 from a control,
// and a final w means lParam was 0, as for the window's own bar. A command is recorded as its id
// and notification code.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_VSCROLL || msg == WM_HSCROLL)
        g_scrolls.push_back(std::string(msg == WM_VSCROLL ? "V" : "H") + std::to_string(LOWORD(wp)) + (lp ? "c" : "w"));
    if (msg == WM_COMMAND) g_scrolls.push_back("cmd" + std::to_string(LOWORD(wp)) + ":" + std::to_string(HIWORD(wp)));
    return DefWindowProcA(hwnd, msg, wp, lp);
}

struct ScrollTest : wmtest::Fixture {
    HWND parent = 0;
    void SetUp() override {
        wmtest::Fixture::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = parent_proc;
        wc.lpszClassName = "ScrollParent";
        RegisterClassA(&wc);
        parent = CreateWindowA("ScrollParent", "scrolled", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE, 0, 0, 300,
                               300, 0, 0, 0, nullptr);
        // The list is global, so entries from an earlier test or from creating the window are
        // dropped here.
        g_scrolls.clear();
    }
    void TearDown() override {
        DestroyWindow(parent);
        wmtest::Fixture::TearDown();
    }
};

TEST_F(ScrollTest, PositionsStayWithinTheRange) {
    EXPECT_EQ(GetScrollPos(parent, SB_VERT), 0);
    EXPECT_TRUE(SetScrollRange(parent, SB_VERT, 0, 50, TRUE));
    // The call returns the old position, 0, while the 70 asked for is cut to 50.
    EXPECT_EQ(SetScrollPos(parent, SB_VERT, 70, TRUE), 0);
    EXPECT_EQ(GetScrollPos(parent, SB_VERT), 50);
    SCROLLINFO si{sizeof si, SIF_PAGE | SIF_POS, 0, 0, 11, 45, 0};
    EXPECT_EQ(SetScrollInfo(parent, SB_VERT, &si, TRUE), 40);  // the last page starts at 40
    int lo = -1, hi = -1;
    GetScrollRange(parent, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 50);
    HWND bar = CreateWindowA("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 100, parent,
                             static_cast<HMENU>(3), 0, nullptr);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0);
    SetScrollRange(bar, SB_CTL, 0, 13000, FALSE);
    // With no page set, the maximum itself can be reached, so 13001 is cut by just one.
    SetScrollPos(bar, SB_CTL, 13001, FALSE);
    EXPECT_EQ(SendMessageA(bar, SBM_GETPOS, 0, 0), 13000);
}

TEST_F(ScrollTest, PressesOnTheArrowsTellTheParent) {
    HWND bar = CreateWindowA("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 10, 10, 16, 100, parent,
                             static_cast<HMENU>(3), 0, nullptr);
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    SetScrollRange(parent, SB_VERT, 0, 10, TRUE);
    // The bar is 16 wide and 100 long, so its arrows cover offsets 0 to 15 and 84 to 99; 4 and 95
    // fall on them and 60 falls on the shaft.
    auto r = win::ui_run(R"(
        click title="scrolled"/id=3 8 4
        click title="scrolled"/id=3 8 95
        click title="scrolled"/id=3 8 60
    )");
    EXPECT_TRUE(r.ok) << r.error;
    // Up arrow, down arrow, the shaft below the thumb; each press ends
    // with SB_ENDSCROLL.
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"V0c", "V8c", "V1c", "V8c", "V3c", "V8c"}));
    g_scrolls.clear();
    SetFocus(bar);
    // The Home key gives code 6, SB_TOP, and closes with SB_ENDSCROLL as a mouse press does.
    SendMessageA(bar, WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"V6c", "V8c"}));
    // The window's own bar, at its bottom arrow (just right of the client
    // area, in client coordinates).
    g_scrolls.clear();
    RECT c;
    GetClientRect(parent, &c);
    r = win::ui_run("click title=\"scrolled\" " + std::to_string(c.right + 8) + " " + std::to_string(c.bottom - 4));
    EXPECT_TRUE(r.ok) << r.error;
    ASSERT_FALSE(g_scrolls.empty());
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"V1w", "V8w"}));
}

TEST_F(ScrollTest, TheSpinControlMovesWithinItsRangeAndTellsItsParent) {
    HWND spin = CreateWindowA(kSpinClass, "", WS_CHILD | WS_VISIBLE, 10, 10, 16, 24, parent, static_cast<HMENU>(111), 0,
                              nullptr);
    ASSERT_TRUE(spin);
    SendMessageA(spin, kSpinSetRange, 0, MAKELONG(1, 120));
    EXPECT_EQ(SendMessageA(spin, kSpinGetRange, 0, 0), MAKELONG(1, 120));
    SendMessageA(spin, kSpinSetPos, 119, 0);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));  // the upper arrow
    SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, 2));
    EXPECT_EQ(SendMessageA(spin, kSpinGetPos, 0, 0), 120);
    SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, 2));  // at the top: no change, no notice
    SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, 2));
    // One entry for the whole sequence shows that setting the position by message sends no notice,
    // and neither does the press at the top.
    EXPECT_EQ(g_scrolls, (std::vector<std::string>{"cmd111:1"}));
    // 65535 would be -1 as a signed 16-bit number; ending at 120 and not at 1 shows it is taken as
    // a large value.
    SendMessageA(spin, kSpinSetValue, 65535, 0);  // a typed value past the range is held at its end
    EXPECT_EQ(SendMessageA(spin, kSpinGetPos, 0, 0), 120);
    SendMessageA(spin, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageA(spin, kSpinGetPos, 0, 0), 119);
}

}  // namespace
