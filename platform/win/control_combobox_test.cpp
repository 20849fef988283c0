/*
 * Drives real COMBOBOX and LISTBOX windows by messages and by simulated clicks, and checks
 * selection, text, notifications and owner drawing. The fixture's parent window writes the
 * WM_COMMAND codes of control 5 and a line for each WM_DRAWITEM into two global logs, which the
 * tests compare with exact lists. SetUp empties both logs, so each test starts from nothing. The
 * click test uses another main window and therefore reads the combo's state instead of the logs.
 */
#include "controls.h"
#include "dialog_test_util.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<WORD> g_codes;
std::vector<std::string> g_drawn;

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // Only control 5, the default id of make(), is logged; controls with other ids leave g_codes
    // alone.
    if (msg == WM_COMMAND && LOWORD(wp) == 5) g_codes.push_back(HIWORD(wp));
    if (msg == WM_MEASUREITEM) {
        auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        mi->itemHeight = 20;
        return TRUE;
    }
    if (msg == WM_DRAWITEM) {
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // The form is type:id:item:data, with ":sel" added for a selected item. The item is made
        // signed so that no choice would read as -1.
        g_drawn.push_back(std::to_string(di->CtlType) + ":" + std::to_string(di->CtlID) + ":" +
                          std::to_string(static_cast<int>(di->itemID)) + ":" + std::to_string(di->itemData) +
                          ((di->itemState & ODS_SELECTED) ? ":sel" : ""));
        return TRUE;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

struct ComboTest : wmtest::Fixture {
    HWND parent = 0;
    void SetUp() override {
        wmtest::Fixture::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = parent_proc;
        wc.lpszClassName = "ComboParent";
        RegisterClassA(&wc);
        parent = CreateWindowA("ComboParent", "p", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, 0, 0, 0, nullptr);
        // Cleared after the parent is made, so nothing from its creation is left in the logs.
        g_codes.clear();
        g_drawn.clear();
    }
    void TearDown() override {
        DestroyWindow(parent);
        wmtest::Fixture::TearDown();
    }
    HWND make(DWORD style, int id = 5) {
        // The height of 100 is that of field and dropped list together; a dropping combo shrinks
        // to its field when created.
        return CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, 10, 10, 120, 100, parent,
                             static_cast<HMENU>(id), 0, nullptr);
    }
    static std::string text(HWND c) {
        char buf[64] = "";
        GetWindowTextA(c, buf, sizeof buf);
        return buf;
    }
};

TEST_F(ComboTest, ADropDownListChoosesFromItsItems) {
    HWND c = make(CBS_DROPDOWNLIST | CBS_SORT);
    for (const char* t : {"~", "$", "%", "Conn 2", "Conn 10"}) SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 5);
    RECT r;
    GetWindowRect(c, &r);
    EXPECT_LT(r.bottom - r.top, 40);  // closed, it is its field alone
    EXPECT_EQ(SendMessageA(c, CB_SETCURSEL, 3, 0), 3);
    char buf[32] = "";
    // The expected text is read back from the list, so the check does not depend on how the
    // punctuation items are sorted.
    SendMessageA(c, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(buf));
    EXPECT_EQ(text(c), buf);
    EXPECT_TRUE(g_codes.empty());  // CB_SETCURSEL tells nothing
    // Down moves from item 3 to 4, the last of five, and unlike CB_SETCURSEL it tells the parent,
    // exactly once.
    SendMessageA(c, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(g_codes, (std::vector<WORD>{CBN_SELCHANGE}));
    // The search from -1 covers the whole list and ignores case. Index 3 also shows that the sort
    // goes by character and not by number: "Conn 10" comes before "Conn 2".
    EXPECT_EQ(SendMessageA(c, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("conn 10")), 3);
    // A drop-down list shows only what it holds.
    EXPECT_EQ(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("nothing")), CB_ERR);
    EXPECT_TRUE(SendMessageA(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Conn 10")));
    // The selection was on item 4 after the key, so 3 proves that setting the text moved it.
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 3);
}

TEST_F(ComboTest, DroppingChoosingAndClosingAreTold) {
    HWND main = dlgtest::make_main_window();
    HWND c = CreateWindowA("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 120, 100, main,
                           static_cast<HMENU>(5), 0, nullptr);
    for (const char* t : {"one", "two", "three"}) SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // The parent is the test window: its WM_COMMANDs are not logged; look
    // at the combo's state instead.
    auto r = win::ui_run(R"(
        click class=DlgTestMain/id=5
        expect class=LISTBOX,visible=1 shown
        click class=LISTBOX,visible=1 10 5
        expect class=DlgTestMain/id=5 text "one"
    )");
    EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    // The click on the first row must both choose item 0 and close the list.
    EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(c, CB_GETCURSEL, 0, 0), 0);
    // Keys are sent straight to the combo, so this part does not depend on who has the focus.
    SendMessageA(c, WM_KEYDOWN, VK_F4, 0);
    EXPECT_TRUE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(c, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(SendMessageA(c, CB_GETDROPPEDSTATE, 0, 0));
    DestroyWindow(main);
}

TEST_F(ComboTest, ADropDownsFieldTellsItsEdits) {
    HWND c = make(CBS_DROPDOWN);
    SendMessageA(c, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("alpha"));
    // The list of a dropping combo is a popup, so the edit is its only child.
    HWND edit = GetWindow(c, GW_CHILD);
    ASSERT_TRUE(edit);
    SendMessageA(edit, WM_CHAR, 'x', 0);
    EXPECT_EQ(text(c), "x");
    // One typed character gives the update code before the change code. No focus code comes first,
    // since the message is sent without moving the focus.
    EXPECT_EQ(g_codes, (std::vector<WORD>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
    SendMessageA(c, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(text(c), "alpha");
    SendMessageA(c, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(c, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(text(c), "");
}

TEST_F(ComboTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheParent) {
    HWND l = CreateWindowA("LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED, 0, 0, 100, 100, parent,
                           static_cast<HMENU>(8), 0, nullptr);
    SendMessageA(l, LB_ADDSTRING, 0, 111);  // without LBS_HASSTRINGS the value is the item's data
    SendMessageA(l, LB_ADDSTRING, 0, 222);
    SendMessageA(l, LB_SETCURSEL, 1, 0);
    // The height of 20 is the answer parent_proc gives to WM_MEASUREITEM.
    EXPECT_EQ(SendMessageA(l, LB_GETITEMHEIGHT, 0, 0), 20);
    EXPECT_EQ(SendMessageA(l, LB_GETITEMDATA, 1, 0), 222);
    // UpdateWindow paints at once, so the log is complete when it is compared: one line per item,
    // from the top down.
    UpdateWindow(l);
    EXPECT_EQ(g_drawn, (std::vector<std::string>{"2:8:0:111", "2:8:1:222:sel"}));
    g_drawn.clear();
    HWND c = make(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 6);
    // Without CBS_HASSTRINGS the 7 is the item's data and not a pointer to text.
    SendMessageA(c, CB_ADDSTRING, 0, 7);
    SendMessageA(c, CB_SETCURSEL, 0, 0);
    UpdateWindow(c);
    ASSERT_FALSE(g_drawn.empty());
    // Type 3 is a combo box. There is no ":sel" because the field is highlighted only while the
    // combo has the focus.
    EXPECT_EQ(g_drawn.back(), "3:6:0:7");  // the field shows the chosen item, drawn by the parent
}

}  // namespace
