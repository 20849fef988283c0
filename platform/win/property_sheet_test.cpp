/*
 * Runs real property sheets under scripted clicks and keys, and checks what the pages hear and
 * what the caller gets back. The pages share one dialog procedure, which appends each event to
 * g_log, and the tests compare that log with the exact order expected. The fixture makes three
 * pages that count themselves in one reference counter, so a count of 0 at the end shows that the
 * sheet destroyed what it was given. PropertySheetA blocks until the sheet closes, so the tests
 * that open one pass the call to run_with_script, whose script does the user's part.
 */
#include "property_sheet.h"
#include "dialog_test_util.h"
#include "wm_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// No WS_VISIBLE here: showing a page is the sheet's job.
constexpr DWORD kPage = WS_CHILD | DS_SETFONT;

const SkDialogItem kPage1Items[] = {{"EDIT", "", 101, kChild | WS_TABSTOP | WS_BORDER, 0, 10, 10, 80, 12}};
const SkDialogItem kPage2Items[] = {{"EDIT", "", 201, kChild | WS_TABSTOP | WS_BORDER, 0, 10, 10, 80, 12},
                                    {"BUTTON", "Opt", 202, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 10, 30, 80, 10}};
const SkDialogItem kPage3Items[] = {{"STATIC", "Third", 301, kChild, 0, 10, 10, 80, 8}};
// The largest of the three in both directions, so this page alone sets the size of the page area.
const SkDialogTemplate kPage1{kPage, 0, 0, 0, 200, 120, "One", nullptr, nullptr, 8, "MS Sans Serif", kPage1Items, 1};
const SkDialogTemplate kPage2{kPage, 0, 0, 0, 180, 100, "Two", nullptr, nullptr, 8, "MS Sans Serif", kPage2Items, 2};
const SkDialogTemplate kPage3{kPage, 0, 0, 0, 150, 90, "Three", nullptr, nullptr, 8, "MS Sans Serif", kPage3Items, 1};
// The third template is left out on purpose of the lookup: it is reached by pointer, through
// PSP_DLGINDIRECT.
const SkResource kResources[] = {
    {RT_DIALOG_ID, nullptr, "Page1", &kPage1, 1},
    {RT_DIALOG_ID, nullptr, "Page2", &kPage2, 1},
};
const win::ResourceRegistration kRegistration(kResources, std::size(kResources));

// Shared by the tests, so SetUp empties it.
std::vector<std::string> g_log;

const char* name_of(UINT code) {
    switch (code) {
    case PSN_SETACTIVE: return "SETACTIVE";
    case PSN_KILLACTIVE: return "KILLACTIVE";
    case PSN_APPLY: return "APPLY";
    case PSN_RESET: return "RESET";
    default: return "OTHER";
    }
}

// Each page writes down what it hears; page 2 refuses to be left while its
// field says "bad", as a page with a number out of range does.
BOOL CALLBACK page_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        auto* psp = reinterpret_cast<PROPSHEETPAGEA*>(lp);
        // WM_NOTIFY does not carry the page's number, so it is kept in the window for later.
        SetWindowLongA(hwnd, DWL_USER, static_cast<LONG>(psp->lParam));
        g_log.push_back("p" + std::to_string(psp->lParam) + ":INIT");
        return TRUE;
    }
    case WM_NOTIFY: {
        auto* n = reinterpret_cast<NMHDR*>(lp);
        int page = static_cast<int>(GetWindowLongA(hwnd, DWL_USER));
        g_log.push_back("p" + std::to_string(page) + ":" + name_of(n->code));
        LRESULT r = 0;
        // Page 2's refusal covers both a tab click and the KILLACTIVE that comes before Apply or
        // OK.
        if (n->code == PSN_KILLACTIVE && page == 2) {
            char t[16] = "";
            GetDlgItemTextA(hwnd, 201, t, sizeof t);
            if (std::string(t) == "bad") {
                MessageBeep(0);
                SetFocus(GetDlgItem(hwnd, 201));
                r = TRUE;
            }
        }
        // Written for each notification, 0 included, so that a TRUE from an earlier refusal is not
        // left behind as the answer to the next one.
        SetWindowLongA(hwnd, DWL_MSGRESULT, static_cast<LONG>(r));
        return TRUE;
    }
    case WM_COMMAND:
        // Reports typing to the sheet, which then enables Apply. The page names itself by window
        // handle, since the sheet looks it up that way.
        if (HIWORD(wp) == EN_CHANGE) SendMessageA(GetParent(hwnd), PSM_CHANGED, static_cast<WPARAM>(hwnd), 0);
        return TRUE;
    default: return FALSE;
    }
}

PROPSHEETPAGEA page(int n, UINT* ref) {
    PROPSHEETPAGEA p{};
    p.dwSize = 38;  // what a program of the time passes
    p.dwFlags = PSP_USETITLE | PSP_USEREFPARENT;
    // The case differs from the registered "Page1" and "Page2", so finding them depends on a
    // lookup that ignores case. Page 3 gets "PAGE2" as well, but its PSP_DLGINDIRECT flag makes
    // the sheet take pResource instead.
    p.pszTemplate = n == 1 ? "page1" : "PAGE2";
    if (n == 3) {
        p.dwFlags |= PSP_DLGINDIRECT;
        p.pResource = &kPage3;
    }
    p.pszTitle = n == 1 ? "One" : n == 2 ? "Two" : "Three";
    p.pfnDlgProc = page_proc;
    p.lParam = n;
    // One counter for the pages of a test: it stands at 3 after SetUp and goes down by one with
    // each page destroyed.
    p.pcRefParent = ref;
    return p;
}

// The pages come as a provider hands them: through the add-page callback.
BOOL CALLBACK add_page(HPROPSHEETPAGE h, LPARAM lp) {
    reinterpret_cast<std::vector<HPROPSHEETPAGE>*>(lp)->push_back(h);
    return TRUE;
}

struct SheetTest : wmtest::Fixture {
    UINT refs = 0;
    std::vector<HPROPSHEETPAGE> handles;
    PROPSHEETHEADERA header{};
    void SetUp() override {
        wmtest::Fixture::SetUp();
        g_log.clear();
        for (int n = 1; n <= 3; ++n) {
            PROPSHEETPAGEA p = page(n, &refs);
            ASSERT_TRUE(add_page(CreatePropertySheetPageA(&p), reinterpret_cast<LPARAM>(&handles)));
        }
        header.dwSize = sizeof header;
        header.dwFlags = PSH_PROPTITLE;
        header.pszCaption = "Test";
        header.nPages = 3;
        // Points into the vector, so a test may replace an element but must not add any.
        header.phpage = handles.data();
    }
};

TEST_F(SheetTest, PagesHearOfEverySwitchAndApplyInWindowsOrder) {
    HWND main = dlgtest::make_main_window();
    header.hwndParent = main;
    EXPECT_EQ(refs, 3u);
    INT_PTR result = 0;
    // The beep count runs on across tests, so the check below is on the difference.
    int beeps = win::beep_count();
    // Id 12321 is 0x3021, the Apply button. The script types "bad" on Two, tries to leave and is
    // held there, corrects the field and gets to Three. Then it edits One, applies and presses OK.
    auto r = dlgtest::run_with_script(main, [&] { result = PropertySheetA(&header); }, R"(
        timeout 3000
        wait-for title="Test Properties"
        expect title="Test Properties"/id=12321 disabled
        click title="Test Properties"/class=SkSheetTab,title="Two"
        expect title="Test Properties"/template=Page2 shown
        text title="Test Properties"/template=Page2/id=201 "bad"
    )" + dlgtest::shot_line("title=\"Test Properties\"", "sheet.png") + R"(
        click title="Test Properties"/class=SkSheetTab,title="Three"
        expect title="Test Properties"/template=Page2 shown
        expect title="Test Properties"/template=Page2/id=201 focused
        text title="Test Properties"/template=Page2/id=201 "good"
        click title="Test Properties"/class=SkSheetTab,title="Three"
        expect title="Test Properties"/template=Page2 hidden
        click title="Test Properties"/class=SkSheetTab,title="One"
        text title="Test Properties"/template=Page1/id=101 "changed"
        expect title="Test Properties"/id=12321 enabled
        click title="Test Properties"/id=12321
        expect title="Test Properties"/id=12321 disabled
        click title="Test Properties"/id=1
        wait-for title="Test Properties" gone
    )");
    EXPECT_TRUE(r.ok) << r.error << "\n" << win::journal_text();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(win::beep_count(), beeps + 1);
    // A page logs INIT once, so the return to One shows SETACTIVE alone. Apply ends with a
    // SETACTIVE for the shown page, and OK does not.
    std::vector<std::string> want{
        "p1:INIT",       "p1:SETACTIVE",                                 // shown first
        "p1:KILLACTIVE", "p2:INIT",      "p2:SETACTIVE",                 // to Two
        "p2:KILLACTIVE",                                                 // refused
        "p2:KILLACTIVE", "p3:INIT",      "p3:SETACTIVE",                 // to Three
        "p3:KILLACTIVE", "p1:SETACTIVE",                                 // back to One
        "p1:KILLACTIVE", "p1:APPLY",     "p2:APPLY", "p3:APPLY", "p1:SETACTIVE",  // Apply
        "p1:KILLACTIVE", "p1:APPLY",     "p2:APPLY", "p3:APPLY",         // OK
    };
    EXPECT_EQ(g_log, want);
    // The sheet destroyed the pages it was given.
    EXPECT_EQ(refs, 0u);
    DestroyWindow(main);
}

// Return presses OK while only page 1 has been shown. Pages 2 and 3 have no window yet, so they
// are missing from the log.
TEST_F(SheetTest, OnlyPagesThatWereShownApplyOrReset) {
    HWND main = dlgtest::make_main_window();
    header.hwndParent = main;
    INT_PTR result = 0;
    auto r = dlgtest::run_with_script(main, [&] { result = PropertySheetA(&header); }, R"(
        wait-for title="Test Properties"
        key Return
        wait-for title="Test Properties" gone
    )");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(result, 1);  // OK applies, even with nothing changed
    EXPECT_EQ(g_log, (std::vector<std::string>{"p1:INIT", "p1:SETACTIVE", "p1:KILLACTIVE", "p1:APPLY"}));
    DestroyWindow(main);
}

TEST_F(SheetTest, CancelResetsTheShownPagesAndSavesNothing) {
    HWND main = dlgtest::make_main_window();
    header.hwndParent = main;
    // Switches to the other way of passing pages: the sheet makes its own from the records and
    // does not look at phpage.
    header.dwFlags |= PSH_PROPSHEETPAGE;
    PROPSHEETPAGEA records[] = {page(1, &refs), page(2, &refs)};
    header.ppsp = records;
    header.nPages = 2;
    header.nStartPage = 1;
    // The fixture's pages are not used by this sheet, so the test has to destroy them itself. The
    // count then starts from 0 and must come back to 0 after the sheet's own two pages are gone.
    for (HPROPSHEETPAGE h : handles) DestroyPropertySheetPage(h);
    EXPECT_EQ(refs, 0u);
    // Starts at 5 so that the 0 checked below must have come from the sheet.
    INT_PTR result = 5;
    auto r = dlgtest::run_with_script(main, [&] { result = PropertySheetA(&header); }, R"(
        wait-for title="Test Properties"
        expect title="Test Properties"/template=Page2 shown
        key ctrl+tab
        expect title="Test Properties"/template=Page1 shown
        key Escape
        wait-for title="Test Properties" gone
    )");
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(result, 0);
    // The sheet opens on the second page, and Ctrl+Tab wraps to the first: (1 + 1) % 2 = 0. The
    // RESETs follow page order, not the order of visits.
    EXPECT_EQ(g_log, (std::vector<std::string>{"p2:INIT", "p2:SETACTIVE", "p2:KILLACTIVE", "p1:INIT", "p1:SETACTIVE",
                                               "p1:RESET", "p2:RESET"}));
    EXPECT_EQ(refs, 0u);
    DestroyWindow(main);
}

TEST_F(SheetTest, AMissingTemplateFailsTheSheet) {
    PROPSHEETPAGEA p = page(1, &refs);
    p.pszTemplate = "NoSuchPage";
    HPROPSHEETPAGE bad = CreatePropertySheetPageA(&p);
    // The page being replaced must be destroyed here, since the sheet will no longer see its
    // handle and its count would remain.
    DestroyPropertySheetPage(handles[1]);
    handles[1] = bad;
    // The sheet gives up at the second page, before any dialog is made, which is why the log is
    // empty. The pages are destroyed all the same, including the third, which was never examined.
    EXPECT_EQ(PropertySheetA(&header), -1);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(refs, 0u);
}

}  // namespace
