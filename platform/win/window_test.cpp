/*
 * These tests drive the window manager through its public calls and compare the exact order of
 * messages that windows receive. The fixture gives each test a virtual clock and an empty log. The
 * test then registers a class whose procedure writes down its messages, makes windows of it and
 * acts on them. Where order matters, the log is often cleared after the setup, so that the
 * expected text holds just the messages of the action that follows. Windows left open are
 * destroyed by the fixture, which then unregisters the class.
 */
#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;
using WindowTest = Fixture;

TEST_F(WindowTest, CreationSendsItsMessagesInOrderAndNotifiesTheParent) {
    register_logging_class();
    HWND top = CreateWindowA("LogWin", "top", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, 0, 0, 0, nullptr);
    ASSERT_TRUE(top);
    HWND child = CreateWindowA("LogWin", "child", WS_CHILD | WS_VISIBLE, 5, 6, 50, 40, top, static_cast<HMENU>(7), 0,
                               nullptr);
    ASSERT_TRUE(child);
    // The child gets no GETMINMAXINFO, and its parent hears PARENTNOTIFY after the child's SIZE
    // and MOVE but before the child is shown. No SHOWWINDOW appears for the top window because it
    // was made without WS_VISIBLE.
    EXPECT_EQ(log().text(),
              "?:GETMINMAXINFO\ntop:NCCREATE\ntop:NCCALCSIZE\ntop:CREATE\ntop:SIZE\ntop:MOVE\n"
              "child:NCCREATE\nchild:NCCALCSIZE\nchild:CREATE\nchild:SIZE\nchild:MOVE\ntop:PARENTNOTIFY\n"
              "child:SHOWWINDOW\nchild:POSCHANGING\nchild:POSCHANGED\n");
    EXPECT_EQ(GetDlgCtrlID(child), 7);
    EXPECT_EQ(GetDlgItem(top, 7), child);
    EXPECT_EQ(GetParent(child), top);
    EXPECT_TRUE(IsChild(top, child));
    EXPECT_FALSE(IsWindowVisible(child));  // its parent is still hidden
    RECT r;
    GetClientRect(top, &r);
    // An overlapped window: sizing frame of 4 and a caption of 19.
    EXPECT_EQ(r.right, 300 - 8);
    EXPECT_EQ(r.bottom, 200 - 8 - 19);
    GetWindowRect(child, &r);
    // A child's position counts from its parent's client origin, not from the parent's outer
    // corner. That origin is (14, 43) on the screen, so a child at (5, 6) lands at (19, 49).
    EXPECT_EQ(r.left, 10 + 4 + 5);
    EXPECT_EQ(r.top, 20 + 4 + 19 + 6);
}



}  // namespace
namespace {

using namespace wmtest;
using WindowTest = Fixture;

TEST_F(WindowTest, CreateAnsweringMinusOneOrNcCreateFalseFailsTheCreation) {
    register_logging_class();
    // The title "refuse" makes the logging procedure answer -1 to WM_CREATE. The window was
    // already set up by then, so it is taken down with both DESTROY and NCDESTROY.
    EXPECT_EQ(CreateWindowA("LogWin", "refuse", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(log().text(), "?:GETMINMAXINFO\nrefuse:NCCREATE\nrefuse:NCCALCSIZE\nrefuse:CREATE\nrefuse:DESTROY\nrefuse:NCDESTROY\n");
    log().clear();
    // Refusing WM_NCCREATE is earlier: no DESTROY follows, just NCDESTROY. The procedure returns
    // before DefWindowProc can store the title, so that last line is logged under "?".
    EXPECT_EQ(CreateWindowA("LogWin", "refuse-nc", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(log().text(), "?:GETMINMAXINFO\nrefuse-nc:NCCREATE\n?:NCDESTROY\n");
    EXPECT_EQ(CreateWindowA("NoSuchClass", "x", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    // A WS_CHILD window needs a parent; with none given the creation fails even though the class
    // exists.
    EXPECT_EQ(CreateWindowA("LogWin", "orphan", WS_CHILD, 0, 0, 10, 10, 0, 0, 0, nullptr), 0u);
}

TEST_F(WindowTest, DestroyGoesOwnedFirstThenDestroyDownAndNcDestroyUp) {
    register_logging_class();
    HWND top = CreateWindowA("LogWin", "top", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND child = CreateWindowA("LogWin", "child", WS_CHILD, 0, 0, 10, 10, top, 0, 0, nullptr);
    HWND grand = CreateWindowA("LogWin", "grand", WS_CHILD, 0, 0, 5, 5, child, 0, 0, nullptr);
    // A popup given a parent handle is owned by that window rather than being its child, which is
    // why it goes through the whole of its own destruction before the owner's begins.
    HWND owned = CreateWindowA("LogWin", "owned", WS_POPUP, 0, 0, 10, 10, top, 0, 0, nullptr);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    log().clear();
    EXPECT_TRUE(DestroyWindow(top));
    EXPECT_EQ(log().text(),
              "owned:DESTROY\nowned:NCDESTROY\ntop:DESTROY\nchild:DESTROY\ngrand:DESTROY\n"
              "grand:NCDESTROY\nchild:NCDESTROY\ntop:NCDESTROY\n");
    // The handles of the whole tree are dead after the one call, so destroying the top window a
    // second time fails.
    for (HWND h : {top, child, grand, owned}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(top));
}

TEST_F(WindowTest, SizeComesOnlyWhenTheClientSizeChanges) {
    register_logging_class();
    HWND w = CreateWindowA("LogWin", "w", WS_POPUP, 0, 0, 100, 50, 0, 0, 0, nullptr);
    log().clear();
    // The origin changes from (0, 0) to (10, 10) while the size stays 100 by 50, so MOVE comes
    // without SIZE.
    MoveWindow(w, 10, 10, 100, 50, TRUE);
    EXPECT_EQ(log().text(), "w:POSCHANGING\nw:NCCALCSIZE\nw:POSCHANGED\nw:MOVE\n");
    log().clear();
    // Now just the width changes, from 100 to 120, so SIZE comes without MOVE.
    MoveWindow(w, 10, 10, 120, 50, TRUE);
    EXPECT_EQ(log().text(), "w:POSCHANGING\nw:NCCALCSIZE\nw:POSCHANGED\nw:SIZE\n");
    log().clear();
    // SWP_NOMOVE makes the 0, 0 position count for nothing, and 120 by 50 is the size it already
    // has. The client rectangle is still recalculated, but neither SIZE nor MOVE follows.
    SetWindowPos(w, 0, 0, 0, 120, 50, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(log().text(), "w:POSCHANGING\nw:NCCALCSIZE\nw:POSCHANGED\n");
}

TEST_F(WindowTest, ShowingMinimisingAndRestoringKeepThePlacement) {
    register_logging_class();
    HWND w = CreateWindowA("LogWin", "w", WS_OVERLAPPEDWINDOW, 30, 40, 200, 150, 0, 0, 0, nullptr);
    // ShowWindow returns whether the window was visible before the call, not whether it worked:
    // false here, true at the SW_HIDE below.
    EXPECT_FALSE(ShowWindow(w, SW_SHOW));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    WINDOWPLACEMENT p{};
    GetWindowPlacement(w, &p);
    EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    // The normal rectangle outlives minimising: left 30 and right 30 + 200 = 230. Restoring brings
    // it back, with its bottom at 40 + 150 = 190.
    EXPECT_EQ(p.rcNormalPosition.left, 30);
    EXPECT_EQ(p.rcNormalPosition.right, 230);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 30);
    EXPECT_EQ(r.bottom, 190);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(w));
    GetClientRect(w, &r);
    // The client area of a maximised window is as wide as the screen, so the sizing frame takes
    // nothing from that width.
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
}

TEST_F(WindowTest, AWindowMadeMinimisedStaysHiddenUntilShown) {
    register_logging_class();
    HWND w = CreateWindowA("LogWin", "w", WS_MINIMIZE, 30, 40, 200, 150, 0, 0, 0, nullptr);
    ASSERT_NE(w, 0u);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsWindowVisible(w));
    WINDOWPLACEMENT p{};
    GetWindowPlacement(w, &p);
    EXPECT_EQ(p.rcNormalPosition.left, 30);
    EXPECT_NE(GetActiveWindow(), w);
    // This shows the window as an icon without restoring it; the result is false because it was
    // hidden until now.
    EXPECT_FALSE(ShowWindow(w, SW_SHOWMINNOACTIVE));
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(IsIconic(w));
    DestroyWindow(w);
}

TEST_F(WindowTest, WordsLongsClassBrushAndSubclassing) {
    // Six extra bytes hold a word at offset 0 and a long at offsets 2 to 5. Offset 6 is the first
    // one outside them.
    register_logging_class("LogWin", 0, COLOR_WINDOW + 1, 6);
    HWND a = CreateWindowA("LogWin", "a", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    HWND b = CreateWindowA("LogWin", "b", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    EXPECT_EQ(SetWindowWord(a, 0, 0x1234), 0);
    EXPECT_EQ(GetWindowWord(a, 0), 0x1234);
    EXPECT_EQ(SetWindowLongA(a, 2, 0x55667788), 0);
    EXPECT_EQ(GetWindowLongA(a, 2), 0x55667788);
    EXPECT_EQ(GetWindowWord(a, 6), 0);  // past the extra bytes
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // A class brush changed through one window is every window's.
    EXPECT_EQ(SetClassWord(a, GCW_HBRBACKGROUND, COLOR_BTNFACE + 1), COLOR_WINDOW + 1);
    EXPECT_EQ(GetClassWord(b, GCW_HBRBACKGROUND), COLOR_BTNFACE + 1);
    // Subclassing: the old procedure comes back as an id CallWindowProc takes.
    static LONG old_proc = 0;
    // Both variables are static so that the lambda captures nothing; a lambda with captures could
    // not be converted to a WNDPROC.
    static int seen = 0;
    auto sub = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) ++seen;
        return CallWindowProcA(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(old_proc)), h, m, wp, lp);
    };
    // This call is made for its result, the id of the old procedure. It has to be stored before
    // the new procedure gets a message, because that one forwards through it. The new procedure
    // goes in through the LONG_PTR call, since a 64-bit pointer does not fit in a LONG.
    old_proc = SetWindowLongA(a, GWL_WNDPROC, static_cast<LONG>(0));
    EXPECT_NE(old_proc, 0);
    SetWindowLongPtrA(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(sub)));
    log().clear();
    SendMessageA(a, WM_USER, 0, 0);
    EXPECT_EQ(seen, 1);
    // The message reaches the logging procedure as well, which shows that the id led
    // CallWindowProcA back to it.
    EXPECT_EQ(log().text(), "a:USER\n");
    EXPECT_EQ(GetWindowLongPtrA(a, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>(sub)));
}

TEST_F(WindowTest, ClassesAreFoundByNameCaseBlindAndCannotGoWhileUsed) {
    register_logging_class();
    WNDCLASSA wc{};
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = "logwin";
    EXPECT_EQ(RegisterClassA(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    HWND w = CreateWindowA("LOGWIN", "w", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    ASSERT_TRUE(w);
    char name[32];
    // The name comes back as it was registered, not as CreateWindowA spelled it, and the count of
    // 6 leaves out the terminator.
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 6);
    EXPECT_STREQ(name, "LogWin");
    EXPECT_FALSE(UnregisterClassA("LogWin", 0));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    EXPECT_EQ(FindWindowA("logwin", "w"), w);
    // A null class name matches windows of whatever class, so the title alone decides here.
    EXPECT_EQ(FindWindowA(nullptr, "nothing"), 0u);
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("LogWin", 0));
}

TEST_F(WindowTest, TextTreeAndEnumeration) {
    register_logging_class();
    HWND top = CreateWindowA("LogWin", "top", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, nullptr);
    HWND c1 = CreateWindowA("LogWin", "c1", WS_CHILD, 0, 0, 10, 10, top, static_cast<HMENU>(1), 0, nullptr);
    HWND c2 = CreateWindowA("LogWin", "c2", WS_CHILD, 0, 0, 10, 10, top, static_cast<HMENU>(2), 0, nullptr);
    // Children keep the order they were made in; the title is set by the
    // default answer to WM_NCCREATE, so WM_GETMINMAXINFO comes before it.
    EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
    EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
    EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), 0u);
    EXPECT_TRUE(SetWindowTextA(c1, "renamed"));
    char text[4];
    // Four bytes hold three characters and the terminator, so "renamed" is cut to "ren" and 3 is
    // returned. The length call still reports the full 7.
    EXPECT_EQ(GetWindowTextA(c1, text, sizeof text), 3);
    EXPECT_STREQ(text, "ren");
    EXPECT_EQ(GetWindowTextLengthA(c1), 7);
    std::vector<HWND> seen;
    // The callback returns TRUE to go on to the next child; the vector travels in the LPARAM
    // because the lambda captures nothing.
    EnumChildWindows(top, [](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&seen));
    EXPECT_EQ(seen, (std::vector<HWND>{c1, c2}));
    EXPECT_FALSE(win::journal_find("text 0x").empty());
}

}  // namespace
