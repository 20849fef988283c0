/*
 * Injects mouse and keyboard input into small windows and checks which window gets which message,
 * in what order and in whose coordinates. The mouse and help tests build three windows through
 * make(), whose procedure appends lines to a shared static list; click() pumps the queue so that
 * the list is filled before it is compared. The focus test uses a logging class from the test
 * utilities instead, as it follows messages input_proc does not record.
 */
#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;
using InputTest = Fixture;

struct Seen {
    // Static because the window procedure gets no pointer to the test; it outlives each test, so
    // make() empties it.
    static inline std::vector<std::string> lines;
};

LRESULT CALLBACK input_proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    std::string name = win::window_text(h);
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        // The coordinates must be read as signed: under capture a point left of and above the
        // child arrives as -105,-105.
        Seen::lines.push_back(name + ":" + message_name(m) + " " + std::to_string(GET_X_LPARAM(lp)) + "," +
                              std::to_string(GET_Y_LPARAM(lp)));
        break;
    case WM_CONTEXTMENU:
        // wp stays the clicked child when the message climbs to the parent, so both lines end in
        // "from child".
        Seen::lines.push_back(name + ":CONTEXTMENU from " + win::window_text(static_cast<HWND>(wp)));
        break;
    case WM_HELP: {
        auto* hi = reinterpret_cast<HELPINFO*>(lp);
        Seen::lines.push_back(name + ":HELP id " + std::to_string(hi->iCtrlId));
        // The top window answers, which ends the climb; the child goes on to the default, which
        // passes the request to its parent.
        if (name == "top") return TRUE;
        break;
    }
    default: break;
    }
    return DefWindowProcA(h, m, wp, lp);
}

struct Windows {
    HWND top, child, off;
};

Windows make(UINT class_style = 0) {
    WNDCLASSA wc{};
    wc.style = class_style;
    wc.lpfnWndProc = input_proc;
    // A class of each style: a class cannot go while a test's windows live.
    const char* name = class_style ? "InputWinDbl" : "InputWin";
    wc.lpszClassName = name;
    RegisterClassA(&wc);
    Windows w;
    // A popup without a frame at 100,100: client and screen differ by that.
    w.top = CreateWindowA(name, "top", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, 0, 0, 0, nullptr);
    // The child's client area starts at screen 110,110. For a child the menu argument is its
    // control id, here the 4 the help test expects.
    w.child = CreateWindowA(name, "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 30, w.top, static_cast<HMENU>(4), 0,
                            nullptr);
    w.off = CreateWindowA(name, "off", WS_CHILD | WS_VISIBLE | WS_DISABLED, 100, 10, 50, 30, w.top,
                          static_cast<HMENU>(5), 0, nullptr);
    // Messages left from creation are taken and dropped, so tests see only their own input.
    pump();
    Seen::lines.clear();
    return w;
}

void click(POINT p, win::MouseButton b = win::MouseButton::left) {
    win::inject_mouse_move(p);
    win::inject_mouse_button(p, b, true);
    win::inject_mouse_button(p, b, false);
    pump();
}

TEST_F(InputTest, ClicksGoToTheDeepestEnabledWindowInItsClientCoordinates) {
    Windows w = make();
    EXPECT_EQ(WindowFromPoint(POINT{120, 120}), w.child);
    EXPECT_EQ(WindowFromPoint(POINT{210, 120}), w.top);  // the disabled child gives its parent
    // Takes client coordinates of the parent and does not skip disabled children: 110,20 is the
    // same pixel as screen 210,120 above.
    EXPECT_EQ(ChildWindowFromPoint(w.top, POINT{110, 20}), w.off);
    click(POINT{115, 118});
    click(POINT{215, 118});
    // 115,118 less the child's corner 110,110 gives 5,8; 215,118 lies over the disabled child and
    // reaches the top window as 115,18.
    EXPECT_EQ(Seen::lines, (std::vector<std::string>{"child:MOUSEMOVE 5,8", "child:LBUTTONDOWN 5,8", "child:LBUTTONUP 5,8",
                                                     "top:MOUSEMOVE 115,18", "top:LBUTTONDOWN 115,18",
                                                     "top:LBUTTONUP 115,18"}));
}

TEST_F(InputTest, CaptureTakesTheMouseOutsideAndDoubleClicksNeedTheClassStyle) {
    Windows w = make(CS_DBLCLKS);
    SetCapture(w.child);
    win::inject_mouse_move(POINT{5, 5});
    pump();
    EXPECT_EQ(Seen::lines, (std::vector<std::string>{"child:MOUSEMOVE -105,-105"}));
    ReleaseCapture();
    Seen::lines.clear();
    click(POINT{120, 120});
    click(POINT{120, 120});
    // The first click fills entries 0 to 2 (move, down, up) and the second move entry 3, so entry
    // 4 is the second press.
    EXPECT_EQ(Seen::lines[4], "child:LBUTTONDBLCLK 10,10");
}

TEST_F(InputTest, ADisabledTopLevelWindowTakesNoClickAndBeeps) {
    Windows w = make();
    // The child itself stays enabled; its disabled parent is enough to block the click.
    EnableWindow(w.top, FALSE);
    win::beep_reset();
    click(POINT{115, 118});
    EXPECT_TRUE(Seen::lines.empty());
    EXPECT_EQ(win::beep_count(), 1);
}

TEST_F(InputTest, RightClickAsksForAContextMenuAndF1ForHelpUpTheParents) {
    Windows w = make();
    click(POINT{115, 118}, win::MouseButton::right);
    EXPECT_EQ(Seen::lines, (std::vector<std::string>{"child:MOUSEMOVE 5,8", "child:CONTEXTMENU from child",
                                                     "top:CONTEXTMENU from child"}));
    Seen::lines.clear();
    SetFocus(w.child);
    win::inject_key(VK_F1, true);
    win::inject_key(VK_F1, false);
    pump();
    EXPECT_EQ(Seen::lines, (std::vector<std::string>{"child:HELP id 4", "top:HELP id 4"}));
}

TEST_F(InputTest, FocusAndActivationSendTheirMessages) {
    register_logging_class();
    HWND a = CreateWindowA("LogWin", "a", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND c = CreateWindowA("LogWin", "c", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, 0, 0, nullptr);
    // Made without WS_VISIBLE, so that a stays active until ShowWindow below.
    HWND b = CreateWindowA("LogWin", "b", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    pump();
    EXPECT_EQ(GetActiveWindow(), a);
    log().clear();
    SetFocus(c);
    EXPECT_EQ(log().text(), "a:KILLFOCUS\nc:SETFOCUS\n");
    log().clear();
    ShowWindow(b, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    std::string t = log().text();
    // Searched for rather than compared whole, so other messages of showing b may surround these
    // runs.
    EXPECT_NE(t.find("a:NCACTIVATE\na:ACTIVATE\n"), std::string::npos) << t;
    EXPECT_NE(t.find("b:NCACTIVATE\nb:ACTIVATE\nc:KILLFOCUS\nb:SETFOCUS\n"), std::string::npos) << t;
    // The active window going hands activation to another one.
    DestroyWindow(b);
    EXPECT_EQ(GetActiveWindow(), a);
}

}  // namespace
