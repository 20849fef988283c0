/*
 * Drives a real frame, MDI client and children through window messages and checks what the
 * children are told and where they end up. The children's procedure writes activation messages to
 * a shared log and then calls the MDI default procedure, so the log shows the order of delivery.
 * The frame's procedure reaches the client through a global that the fixture sets after creating
 * the client and clears at the end. The Window menu is checked through its text description, which
 * shows labels, ids and check marks together.
 */
#include "mdi.h"

#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;
// Points at a local variable of the fixture's child(), so once that call has returned it may be
// compared with null but not followed.
const MDICREATESTRUCTA* g_seen_mcs = nullptr;

std::string name(HWND h) { return h ? win::window_text(h) : std::string("0"); }

// Logs before the default handling, so messages that this handling sends on to other children come
// later in the log.
LRESULT CALLBACK child_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        g_seen_mcs = static_cast<const MDICREATESTRUCTA*>(cs->lpCreateParams);
        break;
    }
    case WM_MDIACTIVATE:
        g_events.push_back(name(hwnd) + ":activate lose=" + name(static_cast<HWND>(wp)) +
                           " gain=" + name(static_cast<HWND>(lp)));
        break;
    case WM_NCACTIVATE: g_events.push_back(name(hwnd) + (wp ? ":nc on" : ":nc off")); break;
    default: break;
    }
    return DefMDIChildProcA(hwnd, msg, wp, lp);
}

// 0 while the frame is being created, when DefFrameProcA treats it as a frame without a client.
HWND g_client = 0;
LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return DefFrameProcA(hwnd, g_client, msg, wp, lp);
}

struct MdiTest : wmtest::Fixture {
    HWND frame = 0, client = 0;
    HMENU bar = 0, window_menu = 0;
    void SetUp() override {
        wmtest::Fixture::SetUp();
        g_events.clear();
        WNDCLASSA wc{};
        wc.lpfnWndProc = frame_proc;
        wc.lpszClassName = "MdiTestFrame";
        RegisterClassA(&wc);
        wc.lpfnWndProc = child_proc;
        wc.lpszClassName = "MdiTestChild";
        RegisterClassA(&wc);
        bar = CreateMenu();
        window_menu = CreatePopupMenu();
        AppendMenuA(window_menu, MF_STRING, 100, "&Cascade");
        AppendMenuA(bar, MF_POPUP, window_menu, "&Window");
        frame = CreateWindowA("MdiTestFrame", "Frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400, 0, bar, 0, nullptr);
        // The first child's id is 0xFF00, or 65280, which the tests below count from.
        CLIENTCREATESTRUCT ccs{window_menu, 0xFF00};
        client = CreateWindowA("MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, frame,
                               static_cast<HMENU>(0xE900), 0, &ccs);
        // Has to be set before the frame is shown: the client is created with no size and gets it
        // from the WM_SIZE that the frame's procedure passes on.
        g_client = client;
        ShowWindow(frame, SW_SHOWNORMAL);
        wmtest::pump();
    }
    void TearDown() override {
        // The frame goes first, while its procedures are still registered and g_client still names
        // the client.
        if (IsWindow(frame)) DestroyWindow(frame);
        g_client = 0;
        UnregisterClassA("MdiTestFrame", 0);
        UnregisterClassA("MdiTestChild", 0);
        wmtest::Fixture::TearDown();
    }
    // x also serves as y and cx as cy, so the defaults leave both place and size to the client.
    HWND child(const char* title, DWORD style = WS_VISIBLE, int x = CW_USEDEFAULT, int cx = CW_USEDEFAULT) {
        MDICREATESTRUCTA mcs{"MdiTestChild", title, 0, x, x, cx, cx, style, 0};
        return static_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }
    HWND active(BOOL* maximized = nullptr) {
        return static_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(maximized)));
    }
    std::string menu_text() { return win::describe_menu(window_menu); }
};

TEST_F(MdiTest, ChildrenAreMadeWithTheirCreateStructAndListedInTheWindowMenu) {
    HWND a = child("Alpha");
    ASSERT_NE(a, 0u);
    EXPECT_NE(g_seen_mcs, nullptr) << "the child's CREATESTRUCT points at the MDICREATESTRUCT";
    EXPECT_EQ(GetDlgCtrlID(a), 0xFF00);
    EXPECT_TRUE(GetWindowLongA(a, GWL_STYLE) & WS_CAPTION) << "the client gives its children the child styles";
    HWND hidden = child("Hidden", 0);
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_EQ(active(), a) << "a hidden child is not activated";
    HWND b = child("Beta");
    EXPECT_EQ(active(), b);
    std::string m = menu_text();
    EXPECT_NE(m.find("&1 Alpha"), std::string::npos) << m;
    // Beta is the second visible child but the third created, so its label says 2 while its id is
    // 65280 + 2 = 65282.
    EXPECT_NE(m.find("&2 Beta\" 65282 checked"), std::string::npos) << m;
    EXPECT_EQ(m.find("Hidden"), std::string::npos) << m;
    // The hidden child counts here although the menu leaves it out.
    EXPECT_EQ(win::mdi_child_count(client), 3u);
}

TEST_F(MdiTest, ActivationTellsTheOldAndTheNewChild) {
    HWND a = child("Alpha");
    HWND b = child("Beta");
    // Drops what the creation of the two children logged, leaving only the switch from Beta to
    // Alpha.
    g_events.clear();
    SendMessageA(client, WM_MDIACTIVATE, a, 0);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Beta:nc off", "Beta:activate lose=Beta gain=Alpha", "Alpha:nc on",
                                                  "Alpha:activate lose=Beta gain=Alpha"}));
    EXPECT_EQ(active(), a);
    EXPECT_EQ(GetFocus(), a) << "the active child takes the focus while the frame is active";
    EXPECT_EQ(GetWindow(client, GW_CHILD), a) << "and comes to the top";
    (void)b;
}

TEST_F(MdiTest, TheFramesCommandForAChildActivatesItAndAClickDoesToo) {
    HWND a = child("Alpha");
    HWND b = child("Beta");
    // Id 0xFF00 with an lParam of 0 is the menu command of the first child, Alpha.
    SendMessageA(frame, WM_COMMAND, 0xFF00, 0);
    EXPECT_EQ(active(), a);
    SendMessageA(b, WM_MOUSEACTIVATE, frame, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(active(), b);
}

TEST_F(MdiTest, ADestroyedChildLeavesTheListAndTheNextOneIsActive) {
    HWND a = child("Alpha");
    HWND b = child("Beta");
    SendMessageA(client, WM_MDIDESTROY, b, 0);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(active(), a);
    EXPECT_EQ(menu_text().find("Beta"), std::string::npos);
    // Here only the WM_DESTROY handling of DefMDIChildProcA takes the child off the list, and with
    // no child left nothing takes its place as active.
    DestroyWindow(a);  // directly, not through the client
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(win::mdi_child_count(client), 0u);
    EXPECT_EQ(menu_text().find("&1"), std::string::npos) << "no entries and no separator are left";
    // The one item left is the "&Cascade" that the fixture added.
    EXPECT_EQ(GetMenuItemCount(window_menu), 1);
}

TEST_F(MdiTest, CascadeAndTilePlaceTheChildren) {
    // Both start at the same place and size, so any distance between them afterwards comes from
    // the arranging. Beta, made last, is the active one.
    HWND a = child("Alpha", WS_VISIBLE, 5, 50);
    HWND b = child("Beta", WS_VISIBLE, 5, 50);
    SendMessageA(client, WM_MDICASCADE, 0, 0);
    RECT ra{}, rb{};
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // Alpha is placed at offset 0 and Beta at one step, so the difference is exactly one step in
    // each direction.
    EXPECT_EQ(rb.left - ra.left, step) << "the active child comes last, a caption further";
    EXPECT_EQ(rb.top - ra.top, step);
    SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT area{};
    GetClientRect(client, &area);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    // Two windows make two columns of one window each: half the width, the full height.
    EXPECT_EQ(ra.right - ra.left, area.right / 2);
    EXPECT_EQ(rb.left - ra.left, area.right / 2) << "side by side";
    EXPECT_EQ(ra.bottom - ra.top, area.bottom);
}

TEST_F(MdiTest, AMaximisedChildHandsItsStateToTheNext) {
    HWND a = child("Alpha");
    HWND b = child("Beta");
    SendMessageA(client, WM_MDIMAXIMIZE, b, 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(active(&maximized), b);
    EXPECT_TRUE(maximized);
    // A wParam of 0 starts from the active child Beta, and an lParam of 0 goes forward, which
    // reaches Alpha.
    SendMessageA(client, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(&maximized), a);
    EXPECT_TRUE(maximized);
    // The state is handed over, not copied: Beta goes back to normal size.
    EXPECT_FALSE(IsZoomed(b));
}

}  // namespace
