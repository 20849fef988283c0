// Dialogs of 16-bit code: the dialog procedure hears the 16-bit packing,
// and the dialog manager reads a 16-bit caller's messages and numbers in
// its own sizes.
#include "dialog.h"
#include "testdata/win16mod.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
const SkDialogItem kItems[] = {
    {"EDIT", "", 101, kChild | WS_TABSTOP | WS_BORDER, 0, 10, 10, 80, 12},
    {"LISTBOX", "", 102, kChild | WS_BORDER | LBS_SORT, 0, 10, 30, 80, 40},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 80, 50, 14},
};
const SkDialogTemplate kDlg{WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 120, 100, "Sixteen", nullptr, nullptr, 8,
                            "MS Sans Serif", kItems, std::size(kItems)};

using DialogSixteen = wmtest::Fixture;

TEST_F(DialogSixteen, TheProcedureHearsTheSixteenBitPackingAndItsCallsAreRead) {
    HWND d = CreateDialogIndirectParamA(0, &kDlg, 0, Win16DlgProc, 0);
    ASSERT_TRUE(d);
    HWND ok = GetDlgItem(d, IDOK);
    SendMessageA(ok, BM_CLICK, 0, 0);
    Win16Seen s = Win16Last();
    EXPECT_EQ(s.msg, WM_COMMAND);
    EXPECT_EQ(s.wp, static_cast<WPARAM>(IDOK));                 // 16: the id alone
    EXPECT_EQ(s.lp, MAKELONG(static_cast<WORD>(ok), BN_CLICKED));  // the control and the code
    // A 16-bit program's int is 16 bits wide.
    SetDlgItemTextA(d, 101, "65535");
    BOOL good = FALSE;
    EXPECT_EQ(Win16GetDlgItemInt(d, 101, &good, FALSE), 65535u);
    EXPECT_TRUE(good);
    SetDlgItemTextA(d, 101, "65536");
    Win16GetDlgItemInt(d, 101, &good, FALSE);
    EXPECT_FALSE(good);
    SetDlgItemTextA(d, 101, "40000");
    Win16GetDlgItemInt(d, 101, &good, TRUE);
    EXPECT_FALSE(good);
    EXPECT_EQ(GetDlgItemInt(d, 101, &good, TRUE), 40000u);  // a 32-bit caller takes it
    // LB_ADDSTRING is WM_USER + 1 to a 16-bit program.
    EXPECT_EQ(Win16SendDlgItemMessage(d, 102, WM_USER + 1, 0, reinterpret_cast<LPARAM>("b")), 0);
    EXPECT_EQ(Win16SendDlgItemMessage(d, 102, WM_USER + 1, 0, reinterpret_cast<LPARAM>("a")), 0);
    EXPECT_EQ(SendDlgItemMessageA(d, 102, LB_GETCOUNT, 0, 0), 2);
    DestroyWindow(d);
}

}  // namespace
