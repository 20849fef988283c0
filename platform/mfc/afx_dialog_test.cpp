// Dialogs with data exchange, run modally while the UI driver acts on
// them as a person would.
#include "afx_app.h"
#include "afx_controls.h"
#include "afx_ddx.h"
#include "afx_dialog.h"
#include "afx_handle_map.h"

#include "dialog_test_util.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The name given here is the caption the message box test expects on the boxes of failed checks.
CWinApp theApp("Dialog Test");

// An edit that puts ";" where a "," is typed, as the mail dialogs'
// recipient lines do.
class CRecipientEdit : public CEdit {
public:
    // A comma is swallowed by returning before the base handler, since passing it on as well would
    // put "," beside the ";". Every other character takes the edit's normal path. ReplaceSel also
    // overwrites whatever text is selected, as typing would.
    afx_msg void OnChar(UINT ch, UINT repeat, UINT flags) {
        if (ch == ',') {
            ReplaceSel(";");
            return;
        }
        CEdit::OnChar(ch, repeat, flags);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRecipientEdit, CEdit)
    ON_WM_CHAR()
END_MESSAGE_MAP()

class CSettingsDlg : public CDialog {
public:
    CSettingsDlg() : CDialog("Settings") {}
    // These starting values are what the first exchange shows, so tests that leave them alone
    // expect "Ann", 5, a checked box and the third radio button.
    CString m_name = "Ann";
    int m_count = 5;
    int m_verbose = 1;
    int m_colour = 2;
    CString m_pick = "two";
    CListBox m_list;
    CRecipientEdit m_recipients;
    int name_changes = 0;
    bool focus_count = false;
    bool probe_colours = false;
    HBRUSH dialog_brush = 0, edit_brush = 0;
    COLORREF dialog_text = 0;
    // What the exchange put into the check box and the radio group.
    UINT shown_verbose = 99;
    int shown_colour = 99;

    // The order matters: the base call runs the exchange, and its DDX_LBString can select m_pick
    // ("two") only if the list already has that item. The edit is attached to m_recipients after
    // the exchange, which reaches controls by id and needs no object for them.
    BOOL OnInitDialog() override {
        // The list is the dialog's own control, filled before the exchange.
        m_list.SubclassDlgItem(109, this);
        m_list.AddString("one");
        m_list.AddString("two");
        m_list.AddString("three");
        BOOL r = CDialog::OnInitDialog();
        shown_verbose = IsDlgButtonChecked(103);
        shown_colour = -1;
        // Ids 104 to 106 map to indexes 0 to 2, so a lone check on 106 gives 2. The value stays -1
        // when no button is checked, and a second checked button turns it into -2, which no test
        // expects.
        for (int id = 104; id <= 106; ++id)
            if (IsDlgButtonChecked(id)) shown_colour = shown_colour == -1 ? id - 104 : -2;  // -2: two checked
        m_recipients.SubclassDlgItem(101, this);
        // The colour messages are sent by hand so that the returned brushes can be compared
        // without painting. The text colour is read back from the DC between the two sends,
        // because the edit's message uses the same DC and may set colours of its own.
        if (probe_colours) {
            HDC dc = ::GetDC(m_hWnd);
            dialog_brush = static_cast<HBRUSH>(::SendMessageA(m_hWnd, WM_CTLCOLORDLG, dc, m_hWnd));
            dialog_text = ::GetTextColor(dc);
            edit_brush = static_cast<HBRUSH>(::SendMessageA(m_hWnd, WM_CTLCOLOREDIT, dc, ::GetDlgItem(m_hWnd, 101)));
            ::ReleaseDC(m_hWnd, dc);
        }
        // FALSE tells the dialog manager that the focus is already placed. Returning TRUE here
        // would let it move the focus back to its own first choice.
        if (focus_count) {
            GotoDlgCtrl(GetDlgItem(102));
            return FALSE;
        }
        return r;
    }
    // Each DDV_ call comes right after the DDX_ call of its member, because a failure puts the
    // focus on the control prepared last. As a failed check ends the exchange, a bad name leaves
    // m_count and everything below it unread.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 101, m_name);
        DDV_MaxChars(dx, m_name, 8);
        DDX_Text(dx, 102, m_count);
        DDV_MinMaxInt(dx, m_count, 1, 99);
        DDX_Check(dx, 103, m_verbose);
        DDX_Radio(dx, 104, m_colour);
        DDX_LBString(dx, 109, m_pick);
    }
    // Ends the dialog without UpdateData, so the members keep their values and DoModal answers
    // 654.
    afx_msg void OnLater() { EndDialog(654); }
    afx_msg void OnNameChange() { ++name_changes; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSettingsDlg, CDialog)
    ON_BN_CLICKED(108, OnLater)
    ON_EN_CHANGE(101, OnNameChange)
END_MESSAGE_MAP()

// A list whose items are numbers: the object draws, orders and lets them go.
class CNumberList : public CListBox {
public:
    std::vector<DWORD> drawn, deleted;
    int compares = 0;
    void DrawItem(LPDRAWITEMSTRUCT item) override { drawn.push_back(static_cast<DWORD>(item->itemData)); }
    // Gives the sign the list box expects: 10 against 30 gives -1 and goes first, and equal
    // numbers give 0. The count lets the test see that the object was really asked.
    int CompareItem(COMPAREITEMSTRUCT* item) override {
        ++compares;
        return item->itemData1 < item->itemData2 ? -1 : item->itemData1 > item->itemData2 ? 1 : 0;
    }
    void DeleteItem(DELETEITEMSTRUCT* item) override { deleted.push_back(static_cast<DWORD>(item->itemData)); }
};

// Checks that the owner-draw messages a list sends to its parent reach the list's own object. The
// dialog records the order the items took, and the list records what was drawn and deleted.
class CDrawnDlg : public CDialog {
public:
    CDrawnDlg() : CDialog("Drawn") {}
    CNumberList m_list;
    std::vector<DWORD> order;
    BOOL OnInitDialog() override {
        BOOL r = CDialog::OnInitDialog();
        // The list must be attached before items are added, or the comparisons that sort them
        // would not reach m_list.
        m_list.SubclassDlgItem(201, this);
        // The numbers travel in the string pointer, which an owner-drawn list without strings
        // keeps as item data. They are never dereferenced as text. Added as 30, 10, 20, they are
        // read back below as 10, 20, 30.
        for (DWORD n : {30u, 10u, 20u}) m_list.AddString(reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(n)));
        for (int i = 0; i < m_list.GetCount(); ++i) order.push_back(static_cast<DWORD>(m_list.GetItemData(i)));
        // Index 0 is the smallest number, 10, after sorting. It goes while the dialog is still
        // being set up, so it should be reported as deleted but never drawn.
        m_list.DeleteString(0);
        return r;
    }
};

struct DialogTest : wmtest::Fixture {
    HWND main = 0;
    void SetUp() override {
        wmtest::Fixture::SetUp();
        // The application is initialised before the main window is made, and again for each test,
        // as theApp is shared by all of them.
        theApp.InitModule(GetModuleHandleA(nullptr), 0, const_cast<LPSTR>(""), SW_SHOWNORMAL, FALSE);
        main = dlgtest::make_main_window();
        wmtest::pump();
    }
    void TearDown() override {
        afx::delete_temporaries();
        win::msgbox_script_remove();
        wmtest::Fixture::TearDown();
    }
    // Runs the dialog modally while the script acts on it.
    INT_PTR run(CDialog& dlg, const std::string& script, const std::string& name = "Settings") {
        // -2 differs from the -1 of a dialog that could not be made, so a DoModal that never
        // returned a result can be told apart.
        INT_PTR result = -2;
        // DoModal blocks in its own message loop, so it is handed over as a callback while the
        // script drives the window. The prefix holds the script back until the dialog is shown; a
        // dialog with another template needs its name passed in.
        win::UiResult r = dlgtest::run_with_script(main, [&] { result = dlg.DoModal(); },
                                                   "timeout 3000\nwait-for template=" + name + " shown\n" + script);
        EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
        wmtest::pump();
        return result;
    }
};

// Box 103 starts checked, so one click clears it to 0. Button 106 is already the chosen one, so
// its click leaves index 2. The click at 10, 3 in the list lands on the first row and changes the
// pick from "two" to "one".
TEST_F(DialogTest, TheExchangeFillsTheControlsAndReadsThemBackOnOk) {
    CSettingsDlg dlg;
    INT_PTR r = run(dlg, R"(
        expect template=Settings/id=101 text "Ann"
        expect template=Settings/id=102 text "5"
        expect template=Settings/id=101 focused
        click template=Settings/id=103
        click template=Settings/id=106
        text template=Settings/id=101 "Bob"
        text template=Settings/id=102 " 42 "
        click template=Settings/id=109 10 3
        click template=Settings/id=1
        wait-for template=Settings gone
    )");
    EXPECT_EQ(r, IDOK);
    EXPECT_STREQ(dlg.m_name, "Bob");
    EXPECT_EQ(dlg.m_count, 42) << "blanks around a number are allowed";
    EXPECT_EQ(dlg.m_verbose, 0);
    EXPECT_EQ(dlg.m_colour, 2 + 0) << "the blue button";
    EXPECT_STREQ(dlg.m_pick, "one");
    EXPECT_EQ(dlg.m_hWnd, 0u) << "the object let go of its window";
}

TEST_F(DialogTest, RadioGroupsAndChecksExchangeBothWays) {
    struct Case {
        int verbose, colour;   // the members before
        const char* clicks;    // the person's clicks before OK
        int shown_colour;      // the button the group showed checked (-1: none)
        int verbose_after, colour_after;
    };
    // In the third row the members 1 and 2 show the box and button 106 checked; the click on 104
    // moves the check, so OK reads back index 0 and leaves the box at 1. In the last row 7 matches
    // no button, so the group shows none and the member comes back as -1.
    const Case cases[] = {
        {0, 0, "", 0, 0, 0},
        {0, 0, "click template=Settings/id=103\nclick template=Settings/id=105\n", 0, 1, 1},
        {1, 2, "click template=Settings/id=104\n", 2, 1, 0},
        {1, 1, "click template=Settings/id=103\n", 1, 0, 1},
        {0, -1, "", -1, 0, -1},
        {0, -1, "click template=Settings/id=106\n", -1, 0, 2},
        {0, 7, "", -1, 0, -1},  // a member beyond the group checks none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "verbose " << c.verbose << ", colour " << c.colour << ", " << c.clicks);
        CSettingsDlg dlg;
        dlg.m_verbose = c.verbose;
        dlg.m_colour = c.colour;
        INT_PTR r = run(dlg, std::string(c.clicks) + "click template=Settings/id=1\nwait-for template=Settings gone\n");
        EXPECT_EQ(r, IDOK);
        EXPECT_EQ(dlg.shown_verbose, static_cast<UINT>(c.verbose));
        EXPECT_EQ(dlg.shown_colour, c.shown_colour);
        EXPECT_EQ(dlg.m_verbose, c.verbose_after);
        EXPECT_EQ(dlg.m_colour, c.colour_after);
    }
}

// The script changes the box, the radio group and the name, yet all three members must keep their
// values, because OnCancel ends the dialog without an exchange.
TEST_F(DialogTest, CancelReadsNothingBack) {
    CSettingsDlg dlg;
    dlg.m_colour = 1;
    dlg.m_verbose = 0;
    INT_PTR r = run(dlg, R"(
        expect template=Settings/id=105 text "&Green"
        click template=Settings/id=103
        click template=Settings/id=106
        text template=Settings/id=101 "Zed"
        click template=Settings/id=2
        wait-for template=Settings gone
    )");
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(dlg.shown_colour, 1);
    EXPECT_EQ(dlg.m_colour, 1);
    EXPECT_EQ(dlg.m_verbose, 0);
    EXPECT_STREQ(dlg.m_name, "Ann");
}

TEST_F(DialogTest, ATextOverItsMaximumRefusesOkAndKeepsTheFocusOnIt) {
    CSettingsDlg dlg;
    // One answer is queued for each of the three failures the script provokes.
    win::msgbox_script_install({IDOK, IDOK, IDOK});
    // "far too long" has 12 characters against a limit of 8, "x1" is no number, and "100" is above
    // 99. Each failure makes OnOK return before EndDialog, so the same dialog goes on until "Cy"
    // and "7" pass.
    INT_PTR r = run(dlg, R"(
        text template=Settings/id=101 "far too long"
        click template=Settings/id=1
        expect template=Settings shown
        expect template=Settings/id=101 focused
        text template=Settings/id=101 "Cy"
        text template=Settings/id=102 "x1"
        click template=Settings/id=1
        expect template=Settings/id=102 focused
        text template=Settings/id=102 "100"
        click template=Settings/id=1
        expect template=Settings/id=102 focused
        text template=Settings/id=102 "7"
        click template=Settings/id=1
        wait-for template=Settings gone
    )");
    EXPECT_EQ(r, IDOK);
    auto boxes = win::msgbox_journal();
    // The count is asserted, not just expected, because the lines below index three boxes.
    ASSERT_EQ(boxes.size(), 3u) << win::msgbox_journal_text();
    EXPECT_EQ(boxes[0].text, "Enter no more than 8 characters.");
    EXPECT_EQ(boxes[0].caption, "Dialog Test");
    EXPECT_EQ(boxes[1].text, "Please enter an integer.");
    EXPECT_EQ(boxes[2].text, "Please enter an integer between 1 and 99.");
    EXPECT_STREQ(dlg.m_name, "Cy");
    EXPECT_EQ(dlg.m_count, 7);
}

// Filling the controls passes the limit of 8 on to the edit, so of eleven typed letters only
// "abcdefgh" gets in. The comma typed at the full limit must add no change either, which leaves
// exactly 8 notifications.
TEST_F(DialogTest, TypingIsLimitedToTheMaximumAndNotificationsAreTheUsers) {
    CSettingsDlg dlg;
    dlg.m_name.Empty();
    INT_PTR r = run(dlg, R"(
        focus template=Settings/id=101
        type "abcdefghijk"
        expect template=Settings/id=101 text "abcdefgh"
        type ","
        click template=Settings/id=2
        wait-for template=Settings gone
    )");
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(dlg.name_changes, 8) << "the exchange's own text is no change of the user's";
}

TEST_F(DialogTest, ASubclassedControlAnswersItsOwnMessages) {
    CSettingsDlg dlg;
    dlg.m_name = "a";
    // End drops the selection and puts the caret behind "a"; otherwise the typed text could
    // replace it. The comma then becomes ";" on its way in, and OK reads "a;b" back.
    INT_PTR r = run(dlg, R"(
        focus template=Settings/id=101
        key End
        type ",b"
        expect template=Settings/id=101 text "a;b"
        click template=Settings/id=1
        wait-for template=Settings gone
    )");
    EXPECT_EQ(r, IDOK);
    EXPECT_STREQ(dlg.m_name, "a;b");
}

TEST_F(DialogTest, EndDialogAnswersAnyCodeAndOnInitDialogMayPlaceTheFocus) {
    CSettingsDlg dlg;
    dlg.focus_count = true;
    INT_PTR r = run(dlg, R"(
        expect template=Settings/id=102 focused
        click template=Settings/id=108
        wait-for template=Settings gone
    )");
    EXPECT_EQ(r, 654);
}

// Deletions are expected in two steps: 10 through DeleteString, then 20 and 30 when the list is
// destroyed, three in all. Only the last two live long enough to be drawn.
TEST_F(DialogTest, AnOwnerDrawnListsObjectDrawsOrdersAndLetsGoOfItsItems) {
    CDrawnDlg dlg;
    INT_PTR r = run(dlg, "click template=Drawn/id=1\nwait-for template=Drawn gone\n", "Drawn");
    EXPECT_EQ(r, IDOK);
    EXPECT_EQ(dlg.order, (std::vector<DWORD>{10, 20, 30})) << "sorted by the object's comparison";
    EXPECT_GT(dlg.m_list.compares, 0);
    ASSERT_GE(dlg.m_list.deleted.size(), 1u);
    EXPECT_EQ(dlg.m_list.deleted[0], 10u) << "the deleted item went to the object";
    EXPECT_EQ(dlg.m_list.deleted.size(), 3u) << "and the others with the list";
    EXPECT_NE(std::find(dlg.m_list.drawn.begin(), dlg.m_list.drawn.end(), 20u), dlg.m_list.drawn.end());
    EXPECT_NE(std::find(dlg.m_list.drawn.begin(), dlg.m_list.drawn.end(), 30u), dlg.m_list.drawn.end());
    EXPECT_EQ(std::find(dlg.m_list.drawn.begin(), dlg.m_list.drawn.end(), 10u), dlg.m_list.drawn.end())
        << "the deleted item was never drawn";
}

TEST_F(DialogTest, ADialogWithoutItsTemplateAnswersMinusOne) {
    // No script is needed, as no window ever appears: DialogBoxParamA fails at once and answers
    // -1.
    CDialog missing("NoSuchTemplate");
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_EQ(missing.m_hWnd, 0u);
}

TEST_F(DialogTest, TheApplicationsDialogColoursPaintItsDialogs) {
    theApp.SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 128));
    CSettingsDlg dlg;
    dlg.probe_colours = true;
    INT_PTR r = run(dlg, "click template=Settings/id=2\nwait-for template=Settings gone\n");
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_EQ(dlg.dialog_brush, theApp.m_hDlgBkBrush);
    EXPECT_EQ(dlg.dialog_text, RGB(0, 0, 128));
    EXPECT_NE(dlg.edit_brush, theApp.m_hDlgBkBrush) << "edits keep the window colours";
    // theApp outlives this test, so the brush is freed and cleared here; left set, it would colour
    // the dialogs of later tests.
    DeleteObject(theApp.m_hDlgBkBrush);
    theApp.m_hDlgBkBrush = 0;
}

}  // namespace
