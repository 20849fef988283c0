// Pictures of a dialog with every standard control, as a person sees it:
// the test reads pixels where the controls must show, and writes the PNG
// to SK_DIALOG_SHOTS (a folder) when that is set, for a person to look at.
#include "dialog.h"
#include "dialog_test_util.h"
#include "spin.h"
#include "wm_test_util.h"

#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_sys_colours.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Positions and sizes are in dialog units, turned into pixels by the dialog's font. gallery_proc
// and the test find the controls by these ids, so a changed id must change there too. WS_GROUP on
// 12 opens the radio group and on 14 closes it, which keeps the disabled check box out of it.
const SkDialogItem kItems[] = {
    {"BUTTON", "&Options", 10, kChild | BS_GROUPBOX, 0, 7, 5, 110, 62},
    {"BUTTON", "&Check box", 11, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 14, 17, 90, 10},
    {"BUTTON", "&Radio one", 12, kChild | BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 14, 30, 90, 10},
    {"BUTTON", "Radio &two", 13, kChild | BS_AUTORADIOBUTTON, 0, 14, 43, 90, 10},
    {"BUTTON", "&Disabled", 14, kChild | BS_AUTOCHECKBOX | WS_DISABLED | WS_GROUP, 0, 14, 54, 90, 10},
    {"STATIC", "&Name:", 20, kChild | SS_LEFT, 0, 125, 8, 30, 8},
    {"EDIT", "Some text", 21, kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 160, 6, 80, 12},
    {"EDIT", "A longer text that wraps in the multi-line field", 22,
     kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE | WS_VSCROLL, 0, 125, 22, 115, 30},
    {"LISTBOX", "", 30, kChild | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP, 0, 7, 72, 110, 40},
    {"COMBOBOX", "", 31, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 125, 58, 80, 60},
    {"SCROLLBAR", "", 32, kChild | SBS_VERT, 0, 210, 58, 10, 30},
    {"SkSpin", "", 33, kChild, 0, 225, 58, 10, 20},
    {"STATIC", "", 34, kChild | SS_ETCHEDHORZ, 0, 125, 95, 115, 2},
    {"BUTTON", "OK", IDOK, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 125, 100, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 190, 100, 50, 14},
};
const SkDialogTemplate kGallery{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE,
                                0,
                                10,
                                10,
                                250,
                                120,
                                "Controls",
                                nullptr,
                                nullptr,
                                8,
                                "MS Sans Serif",
                                kItems,
                                std::size(kItems)};

// Fills the controls during WM_INITDIALOG and answers FALSE to the rest, which leaves the
// background to DefDlgProc; the test reads that background as the button face.
BOOL CALLBACK gallery_proc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    for (const char* t : {"Conn 2", "Conn 10", "Alpha", "beta"})
        SendDlgItemMessageA(hwnd, 30, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // The list has no LBS_SORT, so the strings stay in the order added and index 1 is "Conn 10".
    // The test asks for the rectangle of this same index.
    SendDlgItemMessageA(hwnd, 30, LB_SETCURSEL, 1, 0);
    for (const char* t : {"~", "$", "%"}) SendDlgItemMessageA(hwnd, 31, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendDlgItemMessageA(hwnd, 31, CB_SETCURSEL, 0, 0);
    CheckDlgButton(hwnd, 11, BST_CHECKED);
    // Of the range 12 to 13 this checks 13 and clears 12.
    CheckRadioButton(hwnd, 12, 13, 13);
    // The range goes in before the position, because a position is held within the range in force.
    SetScrollRange(GetDlgItem(hwnd, 32), SB_CTL, 0, 10, FALSE);
    SetScrollPos(GetDlgItem(hwnd, 32), SB_CTL, 3, FALSE);
    return TRUE;
}

// x and y are in the control's client area. The pixel is read through the dialog's DC, so the
// point is mapped first; with the dialog given as its own control the mapping changes nothing.
COLORREF pixel_at(HWND dialog, HWND control, int x, int y) {
    POINT p{x, y};
    MapWindowPoints(control, dialog, &p, 1);
    HDC dc = GetDC(dialog);
    COLORREF c = GetPixel(dc, p.x, p.y);
    ReleaseDC(dialog, dc);
    return c;
}

TEST(DialogPicture, EveryControlShowsWhereItStands) {
    win::clock_use_virtual();
    HWND d = CreateDialogIndirectParamA(0, &kGallery, 0, gallery_proc, 0);
    ASSERT_TRUE(d);
    // The queued messages run first, then UpdateWindow paints what is still invalid, so that the
    // pixels exist before they are read.
    wmtest::pump();
    UpdateWindow(d);
    // The edit shows its text on the window colour, the list its selected
    // item in the highlight colour, the dialog the button face.
    HWND list = GetDlgItem(d, 30);
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    // Three pixels in from the right edge the short text has ended, so the fill is read and not a
    // letter.
    EXPECT_EQ(pixel_at(d, list, item.right - 3, item.top + 2), GetSysColor(COLOR_HIGHLIGHT));
    // At 6 pixels to 4 units the field's 80 units are 120 pixels, so x 70 lies inside it and past
    // its text.
    EXPECT_EQ(pixel_at(d, GetDlgItem(d, 21), 70, 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(pixel_at(d, d, 2, 2), GetSysColor(COLOR_BTNFACE));
    // Some ink inside the checked box and the wrapped text's second line.
    auto inked = [&](HWND c, RECT r) {
        // Right and bottom are left out: {2, 2, 11, 11} reads columns and rows 2 to 10. One pure
        // black pixel is enough, and a grey one does not count.
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x) {
                COLORREF p = pixel_at(d, c, static_cast<int>(x), static_cast<int>(y));
                if (p == RGB(0, 0, 0)) return true;
            }
        return false;
    };
    EXPECT_TRUE(inked(GetDlgItem(d, 11), RECT{2, 2, 11, 11}));
    // A line of this font is 13 pixels high, so ink in rows 14 to 25 means that the text did wrap.
    EXPECT_TRUE(inked(GetDlgItem(d, 22), RECT{2, 14, 60, 26}));
    if (const char* dir = std::getenv("SK_DIALOG_SHOTS"); dir && *dir) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(win::window_shot(d, std::string(dir) + "/controls.png"));
    }
    DestroyWindow(d);
    win::clock_use_real();
}

}  // namespace
