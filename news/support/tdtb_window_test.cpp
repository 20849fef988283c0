// The tool bar as a program drives it: created by CREATETOOLBAR, clicked
// with the mouse, and changed with the TB_ messages.
#include "tdtb_test_bar.h"

#include "global_memory.h"
#include "memory_faults.h"

#include <gtest/gtest.h>

namespace {

using namespace tdtb::test;
using sk::TBBUTTON;
using Strings = std::vector<std::string>;
using ToolbarTest = BarFixture;

// The middle of a notification line as frame_proc writes it: id(101) is "77 101", so "press " +
// id(101) matches a press of button 101 on bar 77.
std::string id(WORD command) { return std::to_string(kBarId) + " " + std::to_string(command); }

// Checks the window that CREATETOOLBAR returns: class, parent, id and place. The bar is wider than
// the parent's client area by two borders.
TEST_F(ToolbarTest, CreateToolbarMakesAChildAcrossTheTopOfItsParent) {
    HWND bar = make_bar({push(101, 0), push(102, 1)});
    ASSERT_TRUE(bar);
    char name[32] = {};
    GetClassNameA(bar, name, sizeof name);
    EXPECT_STREQ(name, "TIDALTB");
    EXPECT_EQ(GetParent(bar), frame);
    EXPECT_EQ(GetDlgCtrlID(bar), kBarId);
    EXPECT_TRUE(GetWindowLongA(bar, GWL_STYLE) & WS_CHILD);
    RECT r, parent;
    GetWindowRect(bar, &r);
    GetClientRect(frame, &parent);
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    EXPECT_EQ(r.left, origin.x);
    EXPECT_EQ(r.top, origin.y);
    EXPECT_EQ(r.right - r.left, parent.right + 2 * GetSystemMetrics(SM_CXBORDER));
    EXPECT_EQ(r.bottom - r.top, 27);
    EXPECT_EQ(send(bar, sk::TB_BUTTONCOUNT), 2);
    // The bar follows its parent's width whenever it is sized.
    MoveWindow(frame, 20, 20, 300, 150, TRUE);
    // Sizing the frame sends nothing to the bar here, so the bar is sized to 10 by hand; the
    // WM_SIZE this causes makes on_size widen it to the frame's new client area.
    MoveWindow(bar, 0, 0, 10, 27, TRUE);
    GetWindowRect(bar, &r);
    GetClientRect(frame, &parent);
    EXPECT_EQ(r.right - r.left, parent.right + 2 * GetSystemMetrics(SM_CXBORDER));
}

// Names and ordinals must lead to the same entries, since a program may import by either: 7 is
// CREATETOOLBAR, 2 the window procedure, and 1 is called here and must return 1.
TEST_F(ToolbarTest, TheLibraryExportsItsEntriesAndRegistersItsClass) {
    EXPECT_EQ(reinterpret_cast<FARPROC>(create), GetProcAddress(dll, MAKEINTRESOURCEA(7)));
    EXPECT_EQ(GetProcAddress(dll, "TOOLBARWNDPROC"), GetProcAddress(dll, MAKEINTRESOURCEA(2)));
    auto wep = reinterpret_cast<int (*)(int)>(GetProcAddress(dll, MAKEINTRESOURCEA(1)));
    ASSERT_NE(wep, nullptr);
    EXPECT_EQ(wep(0), 1);
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(0, "TIDALTB", &wc));
    EXPECT_EQ(wc.style, static_cast<UINT>(CS_GLOBALCLASS | CS_DBLCLKS));
    // One 16-bit word, in which on_create keeps the handle of the bar's record.
    EXPECT_EQ(wc.cbWndExtra, 2);
    EXPECT_EQ(wc.hbrBackground, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(wc.hCursor, LoadCursorA(0, IDC_ARROW));
    EXPECT_EQ(wc.hInstance, dll);
    EXPECT_EQ(reinterpret_cast<FARPROC>(wc.lpfnWndProc), GetProcAddress(dll, "TOOLBARWNDPROC"));
    // The class goes with the library.
    ASSERT_TRUE(DestroyWindow(frame));
    // Zeroed, as dll is below, so that TearDown neither destroys the window nor frees the library
    // a second time.
    frame = 0;
    ASSERT_TRUE(FreeLibrary(dll));
    dll = 0;
    EXPECT_FALSE(GetClassInfoA(0, "TIDALTB", &wc));
}

// SetUp has already loaded the library, which registered the class, so it is unloaded first to
// make room for the program's own class of that name. The second load must then succeed without
// replacing that class, and the unload must not remove it.
TEST_F(ToolbarTest, AClassOfTheNameThatExistsIsLeftAlone) {
    ASSERT_TRUE(FreeLibrary(dll));
    WNDCLASSA own{};
    own.style = CS_GLOBALCLASS;
    own.lpfnWndProc = DefWindowProcA;
    own.lpszClassName = "TIDALTB";
    ASSERT_TRUE(RegisterClassA(&own));
    dll = LoadLibraryA("TDTB.DLL");
    ASSERT_GE(dll, HINSTANCE_ERROR);
    WNDCLASSA wc{};
    ASSERT_TRUE(GetClassInfoA(0, "TIDALTB", &wc));
    EXPECT_EQ(wc.lpfnWndProc, &DefWindowProcA);
    ASSERT_TRUE(FreeLibrary(dll));
    dll = 0;
    EXPECT_TRUE(GetClassInfoA(0, "TIDALTB", &wc));  // still ours, not the library's to take away
    EXPECT_TRUE(UnregisterClassA("TIDALTB", 0));
}

// CREATETOOLBAR adds WS_CHILD, and a child window cannot be made without a parent. The entry is
// called directly because make_bar would put the frame in place of a zero parent.
TEST_F(ToolbarTest, WithoutAParentThereIsNoBar) {
    TBBUTTON b = push(1, 0);
    EXPECT_EQ(create(0, WS_VISIBLE, 1, 4, GetModuleHandleA(nullptr), kBitmap, &b, 1), 0u);
}

// The pressed look follows the mouse while the button is held, but the notifications do not:
// leaving and coming back still gives one press and one release. The click comes after the
// release, and only because the mouse was let go over the button it went down on.
TEST_F(ToolbarTest, APushButtonPressedMovedOffAndBackClicks) {
    HWND bar = make_bar({push(101, 0), push(102, 1)});
    press(bar, 12, 10);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 101), sk::TBSTATE_PRESSED);
    EXPECT_EQ(GetCapture(), bar);
    move(bar, 12, 60);  // off the bar, still captured
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 101), 0);
    move(bar, 40, 10);  // over the other button: not this one
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 101), 0);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 102), 0);
    move(bar, 20, 12);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 101), sk::TBSTATE_PRESSED);
    release(bar, 20, 12);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 101), 0);
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(heard(), (Strings{"press " + id(101), "release " + id(101), "click 101"}));
}

// The release is reported wherever the mouse is let go, so a program can pair it with the press;
// only the click depends on the place.
TEST_F(ToolbarTest, ReleasedOffTheButtonThereIsNoClick) {
    HWND bar = make_bar({push(101, 0), push(102, 1)});
    press(bar, 12, 10);
    move(bar, 45, 10);
    release(bar, 45, 10);
    EXPECT_EQ(heard(), (Strings{"press " + id(101), "release " + id(101)}));
    // Released elsewhere without a move first: the pressed look goes too.
    heard().clear();
    // release() has moved the virtual clock on by twice the double-click time, so this counts as a
    // fresh press.
    press(bar, 12, 10);
    win::inject_mouse_button(screen(bar, 12, 70), win::MouseButton::left, false);
    pump();
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 101), 0);
    EXPECT_EQ(heard(), (Strings{"press " + id(101), "release " + id(101)}));
}

// The first click checks the button and the second clears it. The second goes off the button and
// back before the release, which must toggle it once and not once for each return.
TEST_F(ToolbarTest, ACheckButtonTogglesOnEachClick) {
    HWND bar = make_bar({check(201, 0)});
    click(bar, 15, 10);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 201), sk::TBSTATE_CHECKED);
    press(bar, 15, 10);
    move(bar, 15, 50);
    move(bar, 15, 12);
    release(bar, 15, 12);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 201), 0);
    EXPECT_EQ(heard(), (Strings{"press " + id(201), "release " + id(201), "click 201", "press " + id(201),
                                "release " + id(201), "click 201"}));
}

// A group is a run of neighbouring group buttons: 301 to 303 form one, and the separator makes 304
// another. That is why two buttons can start out checked.
TEST_F(ToolbarTest, AGroupKeepsOneCheckedButton) {
    HWND bar = make_bar({group(301, 0, sk::TBSTATE_ENABLED | sk::TBSTATE_CHECKED), group(302, 1), group(303, 2),
                         separator(), group(304, 3, sk::TBSTATE_ENABLED | sk::TBSTATE_CHECKED)});
    // The checked one clicked again: no click, still checked.
    click(bar, 15, 10);
    // The click must neither clear the button nor leave it looking pressed, and as nothing changed
    // the frame hears no click.
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 301), sk::TBSTATE_CHECKED);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 301), 0);
    EXPECT_EQ(heard(), (Strings{"press " + id(301), "release " + id(301)}));
    heard().clear();
    // Another of the group: it is the checked one now; the button beyond
    // the separator is another group and stays checked.
    press(bar, 35, 10);
    move(bar, 35, 90);
    move(bar, 36, 11);
    release(bar, 36, 11);
    EXPECT_EQ(heard(), (Strings{"press " + id(302), "release " + id(302), "click 302"}));
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 301), 0);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 302), sk::TBSTATE_CHECKED);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 303), 0);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 304), sk::TBSTATE_CHECKED);
    // The same rule through the message.
    EXPECT_EQ(send(bar, sk::TB_CHECKBUTTON, 303, 1), 1);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 302), 0);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 303), sk::TBSTATE_CHECKED);
}

// Both buttons start with state 0, so they are not enabled. Holding one still captures the mouse
// and sends press and release, but the state stays 0 and the check button does not toggle.
TEST_F(ToolbarTest, ADisabledButtonReportsItsPressAndReleaseButNoClick) {
    HWND bar = make_bar({push(401, 0, 0), check(402, 1, 0)});
    for (int x : {12, 40}) {
        // x = 12 lies on 401 and x = 40 on 402.
        press(bar, x, 10);
        EXPECT_EQ(send(bar, sk::TB_GETSTATE, x == 12 ? 401 : 402), 0);  // never shown pressed
        EXPECT_EQ(GetCapture(), bar);
        release(bar, x, 10);
    }
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 402), 0);
    EXPECT_EQ(heard(), (Strings{"press " + id(401), "release " + id(401), "press " + id(402), "release " + id(402)}));
}

TEST_F(ToolbarTest, PressesOffTheButtonsDoNothing) {
    HWND bar = make_bar({push(101, 0), separator(), push(102, 1)});
    // In order: left of the first button, on the separator, above the buttons, below them, and
    // past the last one. The points at y = 1 and y = 24 are still inside the 27 pixel high bar, so
    // the bar gets the press and has to refuse it itself.
    for (POINT p : {POINT{3, 10}, POINT{35, 10}, POINT{12, 1}, POINT{12, 24}, POINT{300, 10}}) {
        press(bar, p.x, p.y);
        EXPECT_NE(GetCapture(), bar) << p.x << "," << p.y;
        release(bar, p.x, p.y);
    }
    EXPECT_TRUE(heard().empty());
}

TEST_F(ToolbarTest, TheStateMessagesAnswerByCommandId) {
    HWND bar = make_bar({push(101, 0), check(102, 1), push(103, 2, sk::TBSTATE_ENABLED | sk::TBSTATE_HIDDEN)});
    // The query answers with the state bit, here 4, and not with 1. It gives 0 when the bit is off
    // and -1 for an unknown command, so a caller that only tests for non-zero takes an unknown
    // button for an enabled one.
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONENABLED, 101), 4);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONENABLED, 999), -1);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONHIDDEN, 103), sk::TBSTATE_HIDDEN);
    EXPECT_EQ(send(bar, sk::TB_ENABLEBUTTON, 101, 0), 1);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONENABLED, 101), 0);
    // The flag is in the low word of lParam. For an unknown command the changing messages answer
    // 0, unlike the -1 of the queries.
    EXPECT_EQ(send(bar, sk::TB_ENABLEBUTTON, 101, MAKELPARAM(1, 0)), 1);
    EXPECT_EQ(send(bar, sk::TB_ENABLEBUTTON, 999, 1), 0);
    EXPECT_EQ(send(bar, sk::TB_CHECKBUTTON, 102, 1), 1);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 102), sk::TBSTATE_CHECKED);
    EXPECT_EQ(send(bar, sk::TB_PRESSBUTTON, 101, 1), 1);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 101), sk::TBSTATE_PRESSED);
    EXPECT_EQ(send(bar, sk::TB_INDETERMINATE, 102, 1), 1);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONINDETERMINATE, 102), sk::TBSTATE_INDETERMINATE);
    EXPECT_EQ(send(bar, sk::TB_HIDEBUTTON, 103, 0), 1);
    // Showing the button clears the hidden bit and leaves the enabled bit as it was.
    EXPECT_EQ(send(bar, sk::TB_GETSTATE, 103), sk::TBSTATE_ENABLED);
    EXPECT_EQ(send(bar, sk::TB_SETSTATE, 103, sk::TBSTATE_CHECKED | 0x300), 1);  // the low byte only
    // TB_SETSTATE replaces the whole state: 103 was enabled before and now has the checked bit
    // alone.
    EXPECT_EQ(send(bar, sk::TB_GETSTATE, 103), sk::TBSTATE_CHECKED);
    EXPECT_EQ(send(bar, sk::TB_SETSTATE, 999, 0), 0);
    EXPECT_EQ(send(bar, sk::TB_GETSTATE, 999), -1);
    EXPECT_EQ(send(bar, sk::TB_COMMANDTOINDEX, 103), 2);
    EXPECT_EQ(send(bar, sk::TB_COMMANDTOINDEX, 999), -1);
}

// Separators count as items with an index of their own, so the bar starts with four items and
// index 4 is the first one refused.
TEST_F(ToolbarTest, ButtonsAreAddedInsertedDeletedAndReadByIndex) {
    HWND bar = make_bar({push(101, 0), separator(0), push(102, 1), separator(-3)});
    TBBUTTON got{};
    ASSERT_EQ(send(bar, sk::TB_GETBUTTON, 1, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.iBitmap, 8);  // a separator of width 0 or less gets 8
    ASSERT_EQ(send(bar, sk::TB_GETBUTTON, 3, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.iBitmap, 8);
    EXPECT_EQ(send(bar, sk::TB_GETBUTTON, 4, reinterpret_cast<LPARAM>(&got)), 0);

    TBBUTTON more[] = {push(103, 2), separator(12)};
    EXPECT_EQ(send(bar, sk::TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(more)), 1);
    EXPECT_EQ(send(bar, sk::TB_BUTTONCOUNT), 6);
    TBBUTTON first = check(100, 3);
    EXPECT_EQ(send(bar, sk::TB_INSERTBUTTON, 0, reinterpret_cast<LPARAM>(&first)), 1);
    TBBUTTON last = push(104, 0);
    // An index past the end appends. A null button, in the next call, is refused with 0.
    EXPECT_EQ(send(bar, sk::TB_INSERTBUTTON, 500, reinterpret_cast<LPARAM>(&last)), 1);  // past the end
    EXPECT_EQ(send(bar, sk::TB_INSERTBUTTON, 0, 0), 0);
    std::vector<WORD> order;
    for (int i = 0; i < send(bar, sk::TB_BUTTONCOUNT); ++i) {
        ASSERT_EQ(send(bar, sk::TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&got)), 1);
        order.push_back(got.idCommand);
    }
    // The zeros are the separators, whose command is 0. 100 went in front and 104 to the end,
    // which makes eight items.
    EXPECT_EQ(order, (std::vector<WORD>{100, 101, 0, 102, 0, 103, 0, 104}));
    ASSERT_EQ(send(bar, sk::TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.fsStyle, sk::TBSTYLE_CHECK);
    EXPECT_EQ(got.iBitmap, 3);

    EXPECT_EQ(send(bar, sk::TB_DELETEBUTTON, 0), 1);
    // The delete before it left seven items, so index 7 is now one past the last, and 104 has
    // moved from index 7 to 6.
    EXPECT_EQ(send(bar, sk::TB_DELETEBUTTON, 7), 0);
    EXPECT_EQ(send(bar, sk::TB_BUTTONCOUNT), 7);
    EXPECT_EQ(send(bar, sk::TB_COMMANDTOINDEX, 104), 6);
}

// The answer is the number of the entry's first image, counted over the entries before it. Entry 0
// starts with 5 images and grows to 8, and asking for 6 of it changes nothing. Bitmap 9 then
// starts at 8 with 3 images, and bitmap 10 at 8 + 3 = 11 with 2.
TEST_F(ToolbarTest, AddBitmapNumbersImagesAcrossItsEntries) {
    HWND bar = make_bar({push(101, 0)}, 5);  // bitmap 5 of this program, 5 images: entry 0
    // The same resource with more images, nothing added between: the entry grows.
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 8, MAKELPARAM(0, kBitmap)), 0);
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 6, MAKELPARAM(0, kBitmap)), 0);
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 3, MAKELPARAM(0, 9)), 8);  // a new entry after the 8
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 2, MAKELPARAM(0, 10)), 11);
    // Not the last entry any more: more images of it make a new entry.
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 4, MAKELPARAM(0, 9)), 13);
    // Three images fit the first entry of bitmap 9, so its number 8 is given again.
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 3, MAKELPARAM(0, 9)), 8);
}

TEST_F(ToolbarTest, WhenMemoryRunsOutNothingIsLost) {
    HWND bar = make_bar({push(101, 0), push(102, 1)});
    TBBUTTON more[] = {push(103, 2), push(104, 3)};
    win::fail_allocation(1);
    // Adding is all or nothing: neither of the two buttons gets in, and the old ones keep their
    // places.
    EXPECT_EQ(send(bar, sk::TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(more)), 0);
    win::fail_allocation(0);
    EXPECT_EQ(send(bar, sk::TB_BUTTONCOUNT), 2);
    EXPECT_EQ(send(bar, sk::TB_COMMANDTOINDEX, 102), 1);
    win::fail_allocation(1);
    // Failure is -1 here because 0 is a valid first image number. The same call then succeeds with
    // 4, the number after the four images of the bar's own bitmap.
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 2, MAKELPARAM(0, 9)), -1);
    win::fail_allocation(0);
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 2, MAKELPARAM(0, 9)), 4);
    // A bar whose record cannot be made is no bar.
    win::fail_allocation(1);
    TBBUTTON b = push(1, 0);
    // With no record on_create answers -1, so CreateWindow returns 0 and CREATETOOLBAR leaves
    // before it sends the bar a message.
    EXPECT_EQ(create(frame, WS_VISIBLE, 2, 4, GetModuleHandleA(nullptr), kBitmap, &b, 1), 0u);
    win::fail_allocation(0);
}

// Runs adding, clicking, deleting and destroying with the memory check on, so that code which uses
// a record's address after unlocking it shows up.
TEST_F(ToolbarTest, TheRecordsMayMoveBetweenAnyTwoCalls) {
    // Moveable blocks move at every unlock: a pointer kept across one faults.
    win::set_memory_checking(true);
    HWND bar = make_bar({group(301, 0, sk::TBSTATE_ENABLED | sk::TBSTATE_CHECKED), group(302, 1)});
    TBBUTTON more[] = {separator(), check(303, 2), push(304, 3)};
    EXPECT_EQ(send(bar, sk::TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(more)), 1);
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 2, MAKELPARAM(0, 9)), 4);
    click(bar, 36, 10);
    click(bar, 80, 10);
    // Index 2 is the separator; 303 moves down into its place and keeps the checked state its
    // click gave it.
    EXPECT_EQ(send(bar, sk::TB_DELETEBUTTON, 2), 1);
    TBBUTTON got{};
    ASSERT_EQ(send(bar, sk::TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&got)), 1);
    EXPECT_EQ(got.idCommand, 303);
    EXPECT_EQ(got.fsState, sk::TBSTATE_ENABLED | sk::TBSTATE_CHECKED);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 301), 0);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONCHECKED, 302), sk::TBSTATE_CHECKED);
    EXPECT_EQ(heard(), (Strings{"press " + id(302), "release " + id(302), "click 302", "press " + id(303),
                                "release " + id(303), "click 303"}));
    // Destroyed here and not left to TearDown, so that on_destroy also runs under the check.
    DestroyWindow(bar);
    win::set_memory_checking(false);
}

TEST_F(ToolbarTest, OwnerDrawAndCommandMessagesGoOnToTheParent) {
    HWND bar = make_bar({push(101, 0)});
    // The 1 is what frame_proc returns for WM_DRAWITEM, so the answer has come back through the
    // bar as well. The command with code 0 and lParam 0 is written down as a click.
    EXPECT_EQ(send(bar, WM_DRAWITEM, 5, 0), 1);
    send(bar, WM_COMMAND, MAKEWPARAM(600, 0), 0);
    EXPECT_EQ(heard(), (Strings{"drawitem 5", "click 600"}));
}

// The hold belongs to the button and not to its index or place. Deleting 101 moves 102 to the
// left, so letting go at x = 12 is over 102 and clicks it.
TEST_F(ToolbarTest, AButtonRemovedWhileHeldEndsTheHold) {
    HWND bar = make_bar({push(101, 0), push(102, 1), push(103, 2)});
    press(bar, 35, 10);  // 102
    EXPECT_EQ(send(bar, sk::TB_DELETEBUTTON, 0), 1);  // 102 moves to index 0 and stays the held one
    release(bar, 12, 10);
    EXPECT_EQ(heard(), (Strings{"press " + id(102), "release " + id(102), "click 102"}));
    heard().clear();
    press(bar, 12, 10);  // 102 again
    // Now the held button itself goes and 103 slides under the mouse. The release must not pass to
    // 103: no release or click is heard, 103 is not left pressed, and the capture is gone.
    EXPECT_EQ(send(bar, sk::TB_DELETEBUTTON, 0), 1);
    release(bar, 12, 10);
    EXPECT_EQ(heard(), (Strings{"press " + id(102)}));
    EXPECT_EQ(GetCapture(), 0u);
    EXPECT_EQ(send(bar, sk::TB_ISBUTTONPRESSED, 103), 0);
}

}  // namespace
