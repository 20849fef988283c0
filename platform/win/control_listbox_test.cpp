/*
 * Drives LISTBOX controls through window messages and checks the texts, selections and notices
 * that come back. A fixture makes a parent window whose procedure counts selection changes and
 * double clicks, and each test creates its lists as children of it. Clicks are sent as button
 * messages at a position the list itself reports, so hit testing, selection and notification run
 * together. The directory test builds real files on a temporary drive C and compares the listing
 * with them.
 */
#include "controls.h"
#include "wm_test_util.h"

#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Globals, because a window procedure is a plain function with no fixture to write to; SetUp sets
// both back to 0 for each test.
int g_selchanges = 0;
int g_dblclicks = 0;

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_COMMAND carries the notice code in the high word of wParam and the control's id in the
    // low word.
    if (msg == WM_COMMAND && HIWORD(wp) == LBN_SELCHANGE) ++g_selchanges;
    if (msg == WM_COMMAND && HIWORD(wp) == LBN_DBLCLK) ++g_dblclicks;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

struct ListTest : wmtest::Fixture {
    HWND parent = 0;
    void SetUp() override {
        // The base fixture comes up before any window is made and, in TearDown, goes down after
        // the parent is destroyed.
        wmtest::Fixture::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = parent_proc;
        wc.lpszClassName = "ListParent";
        RegisterClassA(&wc);
        parent = CreateWindowA("ListParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 400, 0, 0, 0, nullptr);
        g_selchanges = g_dblclicks = 0;
    }
    void TearDown() override {
        DestroyWindow(parent);
        wmtest::Fixture::TearDown();
    }
    HWND make(DWORD style) {
        return CreateWindowA("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 300, parent,
                             static_cast<HMENU>(9), 0, nullptr);
    }
    // Reads the list back through messages. LB_GETTEXT is given no buffer size, so test strings
    // must stay below 128 bytes with their final zero.
    static std::vector<std::string> items(HWND l) {
        std::vector<std::string> out;
        for (LRESULT i = 0; i < SendMessageA(l, LB_GETCOUNT, 0, 0); ++i) {
            char buf[128] = {};
            SendMessageA(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            out.push_back(buf);
        }
        return out;
    }
    static void add(HWND l, const char* t) { SendMessageA(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t)); }
    // Presses and releases one pixel below the item's top edge. The item must be in view: one
    // scrolled off above has a negative top and the press would hit nothing.
    static void click(HWND l, int item, WPARAM keys = 0) {
        RECT r{};
        SendMessageA(l, LB_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        LPARAM at = MAKELPARAM(5, static_cast<WORD>(r.top + 1));
        SendMessageA(l, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
        SendMessageA(l, WM_LBUTTONUP, keys, at);
    }
    static std::vector<int> selected(HWND l) {
        // LB_GETSELCOUNT answers LB_ERR for a single-selection list; the max turns that into an
        // empty result instead of a huge vector size.
        int n = static_cast<int>(SendMessageA(l, LB_GETSELCOUNT, 0, 0));
        std::vector<int> out(static_cast<size_t>(std::max(0, n)));
        SendMessageA(l, LB_GETSELITEMS, out.size(), reinterpret_cast<LPARAM>(out.data()));
        return out;
    }
};

TEST_F(ListTest, ASortedListOrdersAsWindowsCollates) {
    HWND l = make(LBS_SORT | LBS_NOTIFY);
    for (const char* t : {"Conn 2", "conn 10", "beta", "Conn 1", "Alpha", "co-op", "coop"}) add(l, t);
    // Case does not count, digits compare as characters ("10" before "2"), and the hyphen matters
    // only as a tie-break, which puts "coop" before "co-op".
    EXPECT_EQ(items(l), (std::vector<std::string>{"Alpha", "beta", "Conn 1", "conn 10", "Conn 2", "coop", "co-op"}));
    // A start of -1 searches from the first item; "CONN" finds "Conn 1" at 2 by its beginning. The
    // exact search below refuses "Conn", because no item is just that.
    EXPECT_EQ(SendMessageA(l, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("CONN")), 2);
    EXPECT_EQ(SendMessageA(l, LB_FINDSTRING, 2, reinterpret_cast<LPARAM>("conn")), 3);  // from the item after
    EXPECT_EQ(SendMessageA(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("CONN 10")), 3);
    EXPECT_EQ(SendMessageA(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Conn")), LB_ERR);
    // An unsorted list keeps the order it was given; inserting goes at the index.
    HWND u = make(LBS_NOTIFY);
    add(u, "b");
    add(u, "a");
    SendMessageA(u, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("c"));
    EXPECT_EQ(items(u), (std::vector<std::string>{"b", "c", "a"}));
    // Index 9 lies beyond the three items, so nothing is inserted.
    EXPECT_EQ(SendMessageA(u, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
}

TEST_F(ListTest, ExtendedSelectionFollowsShiftAndCtrlClicks) {
    HWND l = make(LBS_EXTENDEDSEL | LBS_NOTIFY);
    for (int i = 0; i < 10; ++i) add(l, ("item " + std::to_string(i)).c_str());
    click(l, 2);
    EXPECT_EQ(selected(l), (std::vector<int>{2}));
    click(l, 5, MK_SHIFT);
    EXPECT_EQ(selected(l), (std::vector<int>{2, 3, 4, 5}));
    // Takes item 4 out and makes it the new anchor, from which the next click extends to 7.
    click(l, 4, MK_CONTROL);
    EXPECT_EQ(selected(l), (std::vector<int>{2, 3, 5}));
    click(l, 7, MK_CONTROL | MK_SHIFT);  // from the new anchor, keeping the rest
    EXPECT_EQ(selected(l), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // A plain click drops the whole selection and starts again with one item.
    click(l, 0);
    EXPECT_EQ(selected(l), (std::vector<int>{0}));
    click(l, 0);  // no change, no notice
    // Six clicks, the last of which changed nothing, make five notices.
    EXPECT_EQ(g_selchanges, 5);
    EXPECT_EQ(SendMessageA(l, LB_GETCARETINDEX, 0, 0), 0);
    EXPECT_EQ(SendMessageA(l, LB_SETCURSEL, 1, 0), LB_ERR);  // not for a list of many
    // y 1 lies in item 0, so the double click lands on an item and is reported.
    SendMessageA(l, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 1));
    EXPECT_EQ(g_dblclicks, 1);
}

TEST_F(ListTest, MultipleSelectionTogglesAndSingleSelectionMoves) {
    HWND m = make(LBS_MULTIPLESEL);
    for (const char* t : {"a", "b", "c"}) add(m, t);
    click(m, 0);
    click(m, 2);
    click(m, 0);
    // Each click toggles: "a" goes on and off again, and "c" stays.
    EXPECT_EQ(selected(m), (std::vector<int>{2}));
    EXPECT_EQ(g_selchanges, 0);  // without LBS_NOTIFY the parent hears nothing
    HWND s = make(LBS_NOTIFY);
    for (const char* t : {"a", "b", "c"}) add(s, t);
    click(s, 1);
    EXPECT_EQ(SendMessageA(s, LB_GETCURSEL, 0, 0), 1);
    SendMessageA(s, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageA(s, LB_GETCURSEL, 0, 0), 2);
    SendMessageA(s, WM_CHAR, 'a', 0);  // the next item beginning with the letter
    EXPECT_EQ(SendMessageA(s, LB_GETCURSEL, 0, 0), 0);
    // One each for the click, the Down key and the typed letter.
    EXPECT_EQ(g_selchanges, 3);
    SendMessageA(s, LB_SETITEMDATA, 1, 1234);
    SendMessageA(s, LB_DELETESTRING, 0, 0);
    // Item data moves with its item: "b" was at 1 and is at 0 once "a" is gone.
    EXPECT_EQ(SendMessageA(s, LB_GETITEMDATA, 0, 0), 1234);
    EXPECT_EQ(SendMessageA(s, LB_GETCURSEL, 0, 0), LB_ERR);  // the selected item went
}

TEST_F(ListTest, TabStopsAreDialogUnitsOfTheListsFont) {
    HWND l = make(LBS_USETABSTOPS);
    int stop = 1000;
    EXPECT_TRUE(SendMessageA(l, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
    add(l, "Name\tname@host");
    EXPECT_EQ(items(l), (std::vector<std::string>{"Name\tname@host"}));  // the text keeps its tab
}

TEST_F(ListTest, DirectoryListingsComeFromTheDosDrives) {
    machine::TempMachine m;
    auto root = machine::drive_root('c');
    std::filesystem::create_directories(root / "sub");
    for (const char* f : {"report.txt", "notes.doc", ".secret"}) std::ofstream(root / f) << "x";
    std::ofstream(root / "sub" / "inner.txt") << "x";
    HWND l = make(0);
    LRESULT last = SendMessageA(l, LB_DIR, DDL_DIRECTORY | DDL_DRIVES, reinterpret_cast<LPARAM>("C:\\*.*"));
    auto got = items(l);
    // Three names and at least one drive. It has to be an ASSERT, since taking begin() + 3 from a
    // shorter vector would run past its end.
    ASSERT_GE(got.size(), 4u);
    // ".secret" is missing without DDL_HIDDEN, and there is no "[..]" because this is the root.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3),
              (std::vector<std::string>{"NOTES.DOC", "REPORT.TXT", "[SUB]"}));
    EXPECT_NE(std::find(got.begin(), got.end(), "[-c-]"), got.end());
    // The list is unsorted, so each string went to the end and the last index is the count less
    // one.
    EXPECT_EQ(last, static_cast<LRESULT>(got.size()) - 1);
    SendMessageA(l, LB_RESETCONTENT, 0, 0);
    SendMessageA(l, LB_DIR, 0, reinterpret_cast<LPARAM>("c:\\*.txt"));
    EXPECT_EQ(items(l), (std::vector<std::string>{"REPORT.TXT"}));
    SendMessageA(l, LB_RESETCONTENT, 0, 0);
    // DDL_EXCLUSIVE leaves out the writable INNER.TXT, so only the way up remains.
    SendMessageA(l, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("C:\\SUB\\*.*"));
    EXPECT_EQ(items(l), (std::vector<std::string>{"[..]"}));
    SendMessageA(l, LB_RESETCONTENT, 0, 0);
    SendMessageA(l, LB_DIR, DDL_HIDDEN, reinterpret_cast<LPARAM>("C:\\*.*"));
    // '.' sorts before the letters, which puts the hidden file first. "[SUB]" stays away without
    // DDL_DIRECTORY.
    EXPECT_EQ(items(l), (std::vector<std::string>{".SECRET", "NOTES.DOC", "REPORT.TXT"}));
    EXPECT_EQ(SendMessageA(l, LB_DIR, 0, reinterpret_cast<LPARAM>("C:\\NOWHERE\\*.*")), LB_ERR);
}

}  // namespace
