/*
 * Sends, posts and dispatches messages between a window with a 16-bit procedure and windows with a
 * 32-bit one, and checks that each procedure sees its own packing. Plain calls such as
 * SendMessageA act as the 32-bit caller, the Win16 functions as the 16-bit one. The procedures
 * record what arrives, to be read through Win16Last and Seen32. Their return values, 16 and 32,
 * show which of them answered.
 */
#include "win16mod.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;

// Static because a window procedure has no object to write to. The values outlast a test, so they
// mean something only after a message that proc32 records.
struct Seen32 {
    static inline UINT msg = 0;
    static inline WPARAM wp = 0;
    static inline LPARAM lp = 0;
};

LRESULT CALLBACK proc32(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Only the messages under test are recorded; what window creation and the like send goes to
    // the default procedure and cannot overwrite them.
    if (msg == WM_COMMAND || msg == WM_VSCROLL || msg == 0x00B1 || msg == WM_CTLCOLORBTN) {
        Seen32::msg = msg;
        Seen32::wp = wp;
        Seen32::lp = lp;
        return 32;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

struct Pack16Test : Fixture {
    HWND w16 = 0, w32 = 0, edit = 0;
    void SetUp() override {
        Fixture::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = Win16Proc;
        wc.lpszClassName = "Proc16";
        RegisterClassA(&wc);
        wc.lpfnWndProc = proc32;
        wc.lpszClassName = "Proc32";
        RegisterClassA(&wc);
        // A local class of the edit control's name: its messages are the
        // edit control's in both numberings.
        wc.lpszClassName = "Edit";
        // The structure still names proc32, so edit messages arrive there in 32-bit form.
        RegisterClassA(&wc);
        w16 = CreateWindowA("Proc16", "16", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        w32 = CreateWindowA("Proc32", "32", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
        edit = CreateWindowA("Edit", "e", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    }
    void TearDown() override {
        Fixture::TearDown();
        for (const char* c : {"Proc16", "Proc32", "Edit"}) UnregisterClassA(c, 0);
    }
};

TEST_F(Pack16Test, ModulesSeeTheirOwnBits) {
    EXPECT_EQ(win::bits_of_address(reinterpret_cast<const void*>(&Win16Proc)), 16);
    EXPECT_EQ(win::bits_of_address(reinterpret_cast<const void*>(&proc32)), 32);
    // The low byte is the major version: 16-bit code is told 3, 32-bit code 4.
    EXPECT_EQ(LOWORD(Win16Version()), 0x5F03);
    EXPECT_EQ(LOBYTE(GetVersion()), 4);
}

TEST_F(Pack16Test, CommandReachesEachProcedureInItsOwnPacking) {
    // The number need not belong to a window, as the message merely carries it, but it has to fit
    // in the 16 bits that the packing leaves for a handle.
    const HWND control = 0x4444;
    EXPECT_EQ(SendMessageA(w16, WM_COMMAND, MAKEWPARAM(100, 5), static_cast<LPARAM>(control)), 16);
    Win16Seen s = Win16Last();
    // wParam 0x00050064 splits into the id 0x64, which is 100, and the code 5, which moves above
    // the control: lParam 0x00054444.
    EXPECT_EQ(s.wp, 100u);
    EXPECT_EQ(s.lp, MAKELONG(control, 5));
    // The same from 16-bit code to a 32-bit procedure.
    EXPECT_EQ(Win16Send(w32, WM_COMMAND, 100, MAKELONG(control, 5)), 32);
    EXPECT_EQ(Seen32::wp, MAKEWPARAM(100, 5));
    EXPECT_EQ(Seen32::lp, static_cast<LPARAM>(control));
    // A 16-bit caller to a 16-bit procedure: unchanged.
    Win16Send(w16, WM_COMMAND, 9, MAKELONG(control, 2));
    s = Win16Last();
    EXPECT_EQ(s.wp, 9u);
    EXPECT_EQ(s.lp, MAKELONG(control, 2));
}

TEST_F(Pack16Test, ScrollColourAndMenuSelectAreRepacked) {
    SendMessageA(w16, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 77), 0x4446);
    EXPECT_EQ(Win16Last().wp, static_cast<WPARAM>(SB_THUMBPOSITION));
    // The position is in the low word and the scroll bar in the high one, unlike WM_COMMAND, where
    // the control is low.
    EXPECT_EQ(Win16Last().lp, MAKELONG(77, 0x4446));
    SendMessageA(w16, WM_CTLCOLORBTN, 0xD001, 0x4448);
    EXPECT_EQ(Win16Last().msg, static_cast<UINT>(WM_CTLCOLOR));
    EXPECT_EQ(Win16Last().lp, MAKELONG(0x4448, CTLCOLOR_BTN));
    Win16Send(w32, WM_CTLCOLOR, 0xD001, MAKELONG(0x4448, CTLCOLOR_BTN));
    EXPECT_EQ(Seen32::msg, static_cast<UINT>(WM_CTLCOLORBTN));
    HMENU bar = CreateMenu(), popup = CreatePopupMenu();
    AppendMenuA(popup, MF_STRING, 10, "&Open");
    AppendMenuA(bar, MF_POPUP, popup, "&File");
    // Item 0 with MF_POPUP is a position in the 32-bit form; the 16-bit procedure must get the
    // popup's handle in its place.
    SendMessageA(w16, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), static_cast<LPARAM>(bar));
    EXPECT_EQ(Win16Last().wp, static_cast<WPARAM>(popup));
    EXPECT_EQ(Win16Last().lp, MAKELONG(MF_POPUP, bar));
    // Destroys the popup too, since it is attached to the bar.
    DestroyMenu(bar);
}

TEST_F(Pack16Test, PostedMessagesComeOutInTheTakersPacking) {
    const HWND control = 0x4450;
    // Both messages wait in the queue before either is taken, so one 16-bit sender serves two
    // takers, and the packing follows whoever takes the message.
    ASSERT_TRUE(Win16Post(w16, WM_COMMAND, 7, MAKELONG(control, 3)));
    ASSERT_TRUE(Win16Post(w16, WM_COMMAND, 8, MAKELONG(control, 4)));
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));  // 32-bit taker
    EXPECT_EQ(m.wParam, MAKEWPARAM(7, 3));
    EXPECT_EQ(m.lParam, static_cast<LPARAM>(control));
    ASSERT_TRUE(Win16Peek(&m));  // 16-bit taker
    EXPECT_EQ(m.wParam, 8u);
    EXPECT_EQ(m.lParam, MAKELONG(control, 4));
    // Win16Peek left the message in 16-bit packing, so it has to go back through the 16-bit
    // dispatch, which reads it that way.
    Win16Dispatch(&m);
    EXPECT_EQ(Win16Last().wp, 8u);
    EXPECT_EQ(Win16Last().lp, MAKELONG(control, 4));
}

TEST_F(Pack16Test, EditMessagesAreRenumberedAndTheirSelectionUnpacked) {
    // 16-bit EM_SETSEL is WM_USER + 1 with both ends in lParam.
    Win16Send(edit, WM_USER + 1, 0, MAKELONG(2, 0xFFFF));
    EXPECT_EQ(Seen32::msg, 0x00B1u);
    EXPECT_EQ(Seen32::wp, 2u);
    // The end 0xFFFF must arrive as -1, the end of the text, and not as position 65535.
    EXPECT_EQ(Seen32::lp, -1);
    // WM_USER + 1 to a window that is no edit control stays what it is.
    Win16Send(w16, WM_USER + 1, 5, 6);
    // Numbers from WM_USER up are private to each window class, so only a standard control's may
    // be translated.
    EXPECT_EQ(Win16Last().msg, static_cast<UINT>(WM_USER + 1));
}

}  // namespace
