/*
 * Tests the dialog manager from outside, through the public dialog calls and two templates
 * registered as resources. Where keys or clicks matter, the UI driver runs a script while a modal
 * dialog is up, opened from the main window's procedure or from its timer. The other tests look at
 * modeless dialogs directly, or open modal ones that end themselves in WM_INITDIALOG. What a
 * dialog procedure saw comes back through globals and the command log, which is emptied before a
 * test starts.
 */
#include "dialog.h"
#include "dialog_test_util.h"
#include "wm_test_util.h"

#include "gdi_objects.h"

#include <gtest/gtest.h>

namespace {

using dlgtest::commands;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kFrame = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

// The order here is the tab order. WS_GROUP on 111 and on 121 bounds the radio group 111 to 113,
// within which the arrow keys move; of the three, 111 has the tab stop in the template. Button 131
// is a disabled tab stop, there to be passed over.
const SkDialogItem kTabItems[] = {
    {"EDIT", "", 101, kChild | WS_TABSTOP | WS_BORDER, 0, 10, 10, 80, 12},
    {"BUTTON", "Radio &A", 111, kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 10, 30, 60, 10},
    {"BUTTON", "Radio &B", 112, kChild | BS_AUTORADIOBUTTON, 0, 10, 42, 60, 10},
    {"BUTTON", "Radio &D", 113, kChild | BS_AUTORADIOBUTTON, 0, 10, 54, 60, 10},
    {"BUTTON", "&Check", 121, kChild | BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 0, 100, 30, 60, 10},
    {"BUTTON", "&Off", 131, kChild | BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED | WS_GROUP, 0, 100, 50, 40, 14},
    {"BUTTON", "OK", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 40, 90, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 100, 90, 50, 14},
};
const SkDialogTemplate kTabDlg{kFrame | WS_VISIBLE, 0, 0, 0, 200, 120, "Tabs", nullptr, nullptr, 8, "MS Sans Serif",
                               kTabItems, std::size(kTabItems)};

// The label takes no focus, so the edit 101 is the first tab stop. It is also the first in
// kTabItems, which lets focus_proc expect 101 in both dialogs.
const SkDialogItem kPlainItems[] = {
    {"STATIC", "&Name:", 100, kChild | SS_LEFT, 0, 10, 10, 40, 8},
    {"EDIT", "", 101, kChild | WS_TABSTOP | WS_BORDER, 0, 50, 8, 80, 12},
    {"BUTTON", "OK", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 20, 40, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0, 80, 40, 50, 14},
};
// Hidden unless shown, as a modeless dialog whose template has no WS_VISIBLE.
const SkDialogTemplate kPlainDlg{kFrame, 0, 10, 10, 150, 60, "Plain", nullptr, nullptr, 8, "MS Sans Serif",
                                 kPlainItems, std::size(kPlainItems)};

// MAKEINTRESOURCEA(300) is looked up as "#300". The tests also ask for "tabdlg" and "TABDLG", so
// names must match whatever their case.
const SkResource kResources[] = {
    {RT_DIALOG_ID, nullptr, "TabDlg", &kTabDlg, 1},
    {RT_DIALOG_ID, nullptr, "#300", &kPlainDlg, 1},
};
const win::ResourceRegistration kRegistration(kResources, std::size(kResources));

struct DialogTest : wmtest::Fixture {
    void SetUp() override {
        wmtest::Fixture::SetUp();
        // The log is one static list for the whole program, so commands of an earlier test would
        // otherwise be compared too.
        commands().clear();
    }
};

// The tab dialog ends with the button pressed and keeps what the check
// box said then.
UINT g_checked = 0;
BOOL CALLBACK tab_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND) {
        dlgtest::note_command(wp);
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            // Read before EndDialog, while the check box still exists; after DialogBoxParamA
            // returns there is no control left to ask.
            g_checked = IsDlgButtonChecked(hwnd, 121);
            EndDialog(hwnd, LOWORD(wp));
        }
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, KeysMoveTheFocusOverTabStopsGroupsAndMnemonicsAsWindowsDoes) {
    HWND main = dlgtest::make_main_window();
    INT_PTR result = 0;
    // The lambda runs inside the main window's procedure and stays in DialogBoxParamA until the
    // dialog ends, while the script drives it. `result` is held by reference, so it has its value
    // once the dialog is gone.
    auto r = dlgtest::run_with_script(main, [&] { result = DialogBoxParamA(0, "tabdlg", main, tab_proc, 0); }, R"(
        timeout 3000
        wait-for template=TabDlg
        expect template=TabDlg/id=101 focused
        key tab
        expect template=TabDlg/id=111 focused
        key down                  # the next of the group, checked as it is automatic
        expect template=TabDlg/id=112 focused
        key down down             # round the group to its first
        expect template=TabDlg/id=111 focused
        key tab
        expect template=TabDlg/id=121 focused
        key tab                   # the disabled button is passed over
        expect template=TabDlg/id=1 focused
        key tab
        expect template=TabDlg/id=2 focused
        key tab
        expect template=TabDlg/id=101 focused
        key shift+tab
        expect template=TabDlg/id=2 focused
        key alt+c                 # the check box's mnemonic checks it
        expect template=TabDlg/id=121 focused
        key c                     # a button wants no characters: the mnemonic again
        key c
        focus template=TabDlg/id=101
        type "x"                  # the edit takes its characters
        expect template=TabDlg/id=101 text "x"
        key Return                # the default button
        wait-for template=TabDlg gone
    )");
    EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(result, IDOK);
    // Alt+C checks the box, the first plain C clears it and the second checks it again.
    EXPECT_EQ(g_checked, BST_CHECKED);  // three presses of its mnemonic
    // In the script's order: Down gives 112, two more give 113 and 111, the mnemonic gives 121
    // three times, and the typed x gives the edit's update (1024) and then its change (768).
    // Return, pressed in the edit, presses OK.
    std::vector<std::string> want{"112:0", "113:0", "111:0", "121:0", "121:0", "121:0", "101:256", "101:1024", "101:768", "1:0"};
    // The edit's notifications come too; keep the ones the keys made.
    std::vector<std::string> got;
    // Gaining (256) and losing (512) the focus are dropped, since they tell of focus moves and not
    // of keys.
    for (const auto& c : commands())
        if (c != "101:512" && c != "101:256") got.push_back(c);
    // The focus entry has to leave this list as well, or `got` could not match; nine entries
    // remain.
    want.erase(std::remove(want.begin(), want.end(), "101:256"), want.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(IsWindowEnabled(main));
    DestroyWindow(main);
}

// The owner must be disabled while the dialog is up and enabled again once it is gone. The result
// is the id that tab_proc passes to EndDialog for the Cancel command.
TEST_F(DialogTest, EscapeIsCancelAndTheOwnerIsDisabledMeanwhile) {
    HWND main = dlgtest::make_main_window();
    INT_PTR result = 0;
    auto r = dlgtest::run_with_script(main, [&] { result = DialogBoxParamA(0, "TABDLG", main, tab_proc, 0); }, R"(
        wait-for template=TabDlg
        expect class=DlgTestMain disabled
        key Escape
        wait-for template=TabDlg gone
        expect class=DlgTestMain enabled
    )");
    EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(result, IDCANCEL);
    DestroyWindow(main);
}

// A timer whose first tick opens a modal dialog keeps ticking under it.
int g_ticks = 0;
int g_ticks_at_ok = 0;
BOOL CALLBACK plain_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
        // Copied when the button is pressed, because the timer goes on counting until KillTimer.
        g_ticks_at_ok = g_ticks;
        EndDialog(hwnd, LOWORD(wp));
        return TRUE;
    }
    return FALSE;
}
INT_PTR g_from_timer = 0;
void CALLBACK tick(HWND hwnd, UINT, UINT_PTR, DWORD) {
    // Counted before the dialog opens: DialogBoxParamA does not return until the dialog ends, and
    // the ticks that arrive meanwhile enter this function again. They find 2 or more and open no
    // second dialog.
    if (++g_ticks == 1) g_from_timer = DialogBoxParamA(0, MAKEINTRESOURCEA(300), hwnd, plain_proc, 0);
}

TEST_F(DialogTest, AModalDialogOpenedFromATimerKeepsTheTimerFiring) {
    HWND main = dlgtest::make_main_window();
    g_ticks = g_ticks_at_ok = 0;
    ASSERT_TRUE(SetTimer(main, 1, 100, tick));
    // The work is empty because here the timer opens the dialog, in the loop that the driver
    // pumps.
    auto r = dlgtest::run_with_script(main, [] {}, R"(
        timeout 3000
        wait 100                  # the first tick opens it
        wait-for template=#300 shown
        wait 1000
        click template=#300/id=1
        wait-for template=#300 gone
    )");
    EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(g_from_timer, IDOK);
    // The tick that opened it, then one every 100 ms of the second it was up.
    EXPECT_GE(g_ticks_at_ok, 11);
    KillTimer(main, 1);
    DestroyWindow(main);
}

// Ends the dialog while it is still being set up, with the creation parameter as its result. The
// modal call must notice this and return without waiting for input.
BOOL CALLBACK ending_proc(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        EndDialog(hwnd, lp);
        return TRUE;
    }
    return FALSE;
}

TEST_F(DialogTest, EndDialogGivesAnyResultBack) {
    for (INT_PTR want : {0, 3, 7, 654, 10000, -5}) {
        EXPECT_EQ(DialogBoxParamA(0, MAKEINTRESOURCEA(300), 0, ending_proc, want), want);
        EXPECT_FALSE(FindWindowA("#32770", "Plain")) << "the dialog goes with its end";
    }
    EXPECT_FALSE(win::journal_find("dialog end #300 654").empty());
    // A template that cannot be found gives -1 and not the parameter 1, as ending_proc has no
    // dialog to end.
    EXPECT_EQ(DialogBoxParamA(0, "NoSuchDialog", 0, ending_proc, 1), -1);
}

// The creation parameter picks the case: 0 returns TRUE and lets the manager focus the first tab
// stop, while another value focuses Cancel here and returns FALSE, so that the manager leaves the
// focus alone.
BOOL CALLBACK focus_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_INITDIALOG) return FALSE;
    // wParam is the control that would get the focus.
    EXPECT_EQ(static_cast<HWND>(wp), GetDlgItem(hwnd, 101));
    if (lp == 0) return TRUE;
    SetFocus(GetDlgItem(hwnd, IDCANCEL));
    return FALSE;
}

TEST_F(DialogTest, InitDialogChoosesTheFirstFocusAndAModelessDialogStaysHidden) {
    HWND a = CreateDialogParamA(0, MAKEINTRESOURCEA(300), 0, focus_proc, 0);
    ASSERT_TRUE(a);
    EXPECT_FALSE(IsWindowVisible(a));
    EXPECT_EQ(GetFocus(), GetDlgItem(a, 101));
    EXPECT_EQ(win::window_class_name(a), "#32770");
    DestroyWindow(a);
    HWND b = CreateDialogParamA(0, MAKEINTRESOURCEA(300), 0, focus_proc, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(GetFocus(), GetDlgItem(b, IDCANCEL));
    DestroyWindow(b);
    HWND c = CreateDialogParamA(0, "TabDlg", 0, focus_proc, 0);
    // TabDlg's template has WS_VISIBLE and that of #300 has not, which is the whole difference
    // between this dialog and the hidden one above.
    EXPECT_TRUE(IsWindowVisible(c));
    DestroyWindow(c);
}

TEST_F(DialogTest, ItemNumbersAreReadAsWindowsReadsThem) {
    HWND d = CreateDialogParamA(0, MAKEINTRESOURCEA(300), 0, focus_proc, 0);
    ASSERT_TRUE(d);
    struct Case {
        const char* text;
        BOOL is_signed;
        BOOL ok;
        UINT value;
    };
    // Spaces around a number are accepted, but not inside it or letters after it, and a failure
    // gives 0. 4294967295 is the largest unsigned value; 2147483648 is one past the largest signed
    // one and so fails when signed.
    const Case cases[] = {
        {" 42 ", FALSE, TRUE, 42},       {"-7", TRUE, TRUE, static_cast<UINT>(-7)}, {"-7", FALSE, FALSE, 0},
        {"12x", FALSE, FALSE, 0},        {"", FALSE, FALSE, 0},                     {"4294967295", FALSE, TRUE, 4294967295u},
        {"2147483648", TRUE, FALSE, 0}, {"+5", TRUE, TRUE, 5},                     {"1 2", FALSE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemTextA(d, 101, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag unwritten fails the comparison.
        BOOL ok = 2;
        UINT v = GetDlgItemInt(d, 101, &ok, c.is_signed);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // The same 32 bits are written as -12 because the last argument says signed; 4000000000 below
    // is beyond the signed range and needs FALSE.
    SetDlgItemInt(d, 101, static_cast<UINT>(-12), TRUE);
    char buf[16];
    GetDlgItemTextA(d, 101, buf, sizeof buf);
    EXPECT_STREQ(buf, "-12");
    SetDlgItemInt(d, 101, 4000000000u, FALSE);
    GetDlgItemTextA(d, 101, buf, sizeof buf);
    EXPECT_STREQ(buf, "4000000000");
    DestroyWindow(d);
}

TEST_F(DialogTest, DialogUnitsComeFromTheDialogsFont) {
    HWND d = CreateDialogParamA(0, MAKEINTRESOURCEA(300), 0, focus_proc, 0);
    ASSERT_TRUE(d);
    SIZE u = win::font_base_units(static_cast<HFONT>(SendMessageA(d, WM_GETFONT, 0, 0)));
    EXPECT_EQ(u.cy, 13);  // 8 points: an em of 11, ascent 10 and descent 3
    EXPECT_GE(u.cx, 5);
    EXPECT_LE(u.cx, 7);
    // Four units across are one base width and eight down one base height, so with units of 6 by
    // 13 this becomes {6, 13, 12, 26}.
    RECT r{4, 8, 8, 16};
    EXPECT_TRUE(MapDialogRect(d, &r));
    EXPECT_EQ(r.left, u.cx);
    EXPECT_EQ(r.top, u.cy);
    EXPECT_EQ(r.right, 2 * u.cx);
    EXPECT_EQ(r.bottom, 2 * u.cy);
    // The client area is the template's size in those units.
    RECT c;
    GetClientRect(d, &c);
    // Whole-number division: with units of 6 by 13 the client area is 225 wide, and 780 / 8 gives
    // 97 high.
    EXPECT_EQ(c.right, 150 * u.cx / 4);
    EXPECT_EQ(c.bottom, 60 * u.cy / 8);
    LONG base = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(base), 0);
    EXPECT_GT(HIWORD(base), 0);
    DestroyWindow(d);
}

TEST_F(DialogTest, CheckRadioButtonChecksOneOfTheRange) {
    HWND d = CreateDialogParamA(0, "TabDlg", 0, focus_proc, 0);
    ASSERT_TRUE(d);
    EXPECT_TRUE(CheckRadioButton(d, 111, 113, 112));
    EXPECT_EQ(IsDlgButtonChecked(d, 111), 0u);
    EXPECT_EQ(IsDlgButtonChecked(d, 112), 1u);
    EXPECT_TRUE(CheckDlgButton(d, 121, BST_CHECKED));
    EXPECT_EQ(SendDlgItemMessageA(d, 121, BM_GETCHECK, 0, 0), BST_CHECKED);
    // The default button is IDOK's.
    EXPECT_EQ(SendMessageA(d, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(d);
}

}  // namespace
