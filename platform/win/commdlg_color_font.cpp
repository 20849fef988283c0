// ChooseColor and ChooseFont: plain dialogs whose fields a script or a
// person fills (commdlg.h); the font dialog offers the faces of the font
// model, for the screen and for the stand-in printer alike.
#include "commdlg.h"
#include "commdlg_state.h"

#include "dialog.h"
#include "font_model.h"
#include "window.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace win::commdlg {
namespace {

// Kept per thread, so a dialog run on one thread does not disturb the code another thread reads.
// ChooseColorA, ChooseFontA and the file dialogs' run set it to 0 before anything else, which is
// why a cancel reads as 0.
thread_local DWORD t_error = 0;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Labels and frames have no id of their own, as IDC_STATIC (-1).
constexpr WORD kNoId = 0xFFFF;
constexpr int kRed = 706, kGreen = 707, kBlue = 708;
constexpr int kFace = 1136, kStyle = 1137, kSize = 1138, kStrike = 1040, kUnder = 1041;

// A label stands directly before its field: by the Windows convention the mnemonic of a STATIC,
// such as Alt+R for "&Red:", moves the focus to the control that follows it. Keep the pairs
// together when adding items.
const SkDialogItem kColorItems[] = {
    {"STATIC", "&Red:", kNoId, kChild, 0, 7, 9, 30, 8},
    {"EDIT", "", kRed, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 40, 7, 30, 12},
    {"STATIC", "&Green:", kNoId, kChild, 0, 7, 25, 30, 8},
    {"EDIT", "", kGreen, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 40, 23, 30, 12},
    {"STATIC", "&Blue:", kNoId, kChild, 0, 7, 41, 30, 8},
    {"EDIT", "", kBlue, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 40, 39, 30, 12},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 90, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 90, 25, 50, 14},
};

// The caller's CHOOSECOLORA arrives as the lParam of WM_INITDIALOG and is kept in GWL_USERDATA for
// later messages. Before that the stored pointer is null, and such messages are passed on with
// FALSE. Cancel leaves rgbResult as it was.
BOOL CALLBACK color_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* cc = reinterpret_cast<CHOOSECOLORA*>(GetWindowLongPtrA(hwnd, GWL_USERDATA));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(hwnd, GWL_USERDATA, lp);
        cc = reinterpret_cast<CHOOSECOLORA*>(lp);
        COLORREF c = (cc->Flags & CC_RGBINIT) ? cc->rgbResult : 0;
        SetDlgItemInt(hwnd, kRed, GetRValue(c), FALSE);
        SetDlgItemInt(hwnd, kGreen, GetGValue(c), FALSE);
        SetDlgItemInt(hwnd, kBlue, GetBValue(c), FALSE);
        return TRUE;
    }
    if (msg != WM_COMMAND || !cc) return FALSE;
    if (LOWORD(wp) == IDOK) {
        // An empty, non-numeric or out-of-range field counts as 0 and is not clamped: 255, 300 and
        // 10 give RGB(255, 0, 10).
        cc->rgbResult = RGB(number_of(hwnd, kRed, 0, 255, 0), number_of(hwnd, kGreen, 0, 255, 0),
                            number_of(hwnd, kBlue, 0, 255, 0));
        EndDialog(hwnd, 1);
    } else if (LOWORD(wp) == IDCANCEL) {
        EndDialog(hwnd, 0);
    }
    return TRUE;
}

// CBS_SIMPLE gives the three lists an edit field, so a face, style or size outside the list can be
// typed and has to be checked on OK. The faces are sorted; the styles and sizes keep the order
// they are added in, since sorting as text would put "10" before "8".
const SkDialogItem kFontItems[] = {
    {"STATIC", "&Font:", kNoId, kChild, 0, 7, 7, 90, 8},
    {"COMBOBOX", "", kFace, kChild | WS_VSCROLL | WS_TABSTOP | CBS_SIMPLE | CBS_SORT, 0, 7, 17, 90, 70},
    {"STATIC", "Font St&yle:", kNoId, kChild, 0, 104, 7, 60, 8},
    {"COMBOBOX", "", kStyle, kChild | WS_VSCROLL | WS_TABSTOP | CBS_SIMPLE, 0, 104, 17, 60, 70},
    {"STATIC", "&Size:", kNoId, kChild, 0, 171, 7, 30, 8},
    {"COMBOBOX", "", kSize, kChild | WS_VSCROLL | WS_TABSTOP | CBS_SIMPLE, 0, 171, 17, 30, 70},
    {"BUTTON", "Effects", kNoId, kChild | BS_GROUPBOX, 0, 7, 92, 90, 36},
    {"BUTTON", "Stri&keout", kStrike, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 13, 103, 70, 10},
    {"BUTTON", "&Underline", kUnder, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 13, 115, 70, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 210, 17, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 210, 35, 50, 14},
};

// The position is a sum of bits, 1 for italic and 2 for bold, so "Bold Italic" is 3. font_proc
// computes this index from the LOGFONT, so the order must not change.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// The faces the font model knows by name, fixed-pitch ones marked.
struct FaceName {
    const char* name;
    bool fixed;
};
// Used twice by font_proc: to fill the face list and to check a typed face on OK.
const FaceName kFaces[] = {{"Arial", false},   {"Courier", true},        {"Courier New", true},
                           {"Fixedsys", true}, {"MS Sans Serif", false}, {"MS Serif", false},
                           {"System", false},  {"Terminal", true},       {"Times New Roman", false}};

// Text beyond 63 characters is cut. The buffer starts empty, so a control that yields nothing
// gives an empty string.
std::string field(HWND hwnd, int id) {
    char buf[64] = "";
    GetDlgItemTextA(hwnd, id, buf, sizeof buf);
    return buf;
}

// WM_INITDIALOG stores the CHOOSEFONTA and fills the controls from it. On OK the face and then the
// size are checked before anything is written back, so a refusal shows its box, leaves the dialog
// open and the caller's structures untouched.
BOOL CALLBACK font_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* cf = reinterpret_cast<CHOOSEFONTA*>(GetWindowLongPtrA(hwnd, GWL_USERDATA));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(hwnd, GWL_USERDATA, lp);
        cf = reinterpret_cast<CHOOSEFONTA*>(lp);
        for (const FaceName& f : kFaces)
            if (!(cf->Flags & CF_FIXEDPITCHONLY) || f.fixed)
                SendDlgItemMessageA(hwnd, kFace, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name));
        for (const char* s : kStyles) SendDlgItemMessageA(hwnd, kStyle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        for (int pt : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
            // Both limits are inclusive: 10 to 12 leaves 10, 11 and 12 in the list.
            if ((cf->Flags & CF_LIMITSIZE) && (pt < cf->nSizeMin || pt > cf->nSizeMax)) continue;
            SendDlgItemMessageA(hwnd, kSize, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(pt).c_str()));
        }
        std::string face = "MS Sans Serif";
        int pt = 10, style = 0;
        if ((cf->Flags & CF_INITTOLOGFONTSTRUCT) && cf->lpLogFont) {
            const LOGFONTA& l = *cf->lpLogFont;
            if (l.lfFaceName[0]) face = l.lfFaceName;
            // Pixels to points at 96 dots per inch, rounded to nearest and with the sign ignored:
            // a height of -13 gives (13 * 72 + 48) / 96 = 10. A height of 0 keeps the default of
            // 10 points.
            if (l.lfHeight) pt = (std::abs(static_cast<int>(l.lfHeight)) * 72 + 48) / 96;
            // Weights from 600 up count as bold: 700 with italic gives 1 + 2 = 3, "Bold Italic",
            // while 500 without italic stays "Regular".
            style = (l.lfItalic ? 1 : 0) + (l.lfWeight >= 600 ? 2 : 0);
            CheckDlgButton(hwnd, kStrike, l.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(hwnd, kUnder, l.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        }
        SetDlgItemTextA(hwnd, kFace, face.c_str());
        SetDlgItemTextA(hwnd, kStyle, kStyles[style]);
        SetDlgItemInt(hwnd, kSize, static_cast<UINT>(pt), FALSE);
        // The boxes are hidden but may still be ticked from the LOGFONT above, so the OK branch
        // tests CF_EFFECTS again before it reads them.
        if (!(cf->Flags & CF_EFFECTS)) {
            ShowWindow(GetDlgItem(hwnd, kStrike), SW_HIDE);
            ShowWindow(GetDlgItem(hwnd, kUnder), SW_HIDE);
        }
        return TRUE;
    }
    if (msg != WM_COMMAND || !cf) return FALSE;
    if (LOWORD(wp) == IDCANCEL) {
        EndDialog(hwnd, 0);
        return TRUE;
    }
    if (LOWORD(wp) != IDOK) return TRUE;
    std::string face = field(hwnd, kFace);
    // Case is ignored, and a proportional face does not count as known under CF_FIXEDPITCHONLY.
    // Without CF_FORCEFONTEXIST an unknown face is accepted as typed.
    bool known = std::any_of(std::begin(kFaces), std::end(kFaces), [&](const FaceName& f) {
        return strcasecmp(f.name, face.c_str()) == 0 && (!(cf->Flags & CF_FIXEDPITCHONLY) || f.fixed);
    });
    if (!known && (cf->Flags & CF_FORCEFONTEXIST)) {
        MessageBoxA(hwnd, "There is no font with that name.\nChoose a font from the list of fonts.", "Font",
                    MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    int lo = (cf->Flags & CF_LIMITSIZE) ? cf->nSizeMin : 1, hi = (cf->Flags & CF_LIMITSIZE) ? cf->nSizeMax : 999;
    // The fallback 0 doubles as the mark of a bad entry, as 0 is no usable size.
    int pt = number_of(hwnd, kSize, lo, hi, 0);
    if (!pt) {
        char text[96];
        std::snprintf(text, sizeof text, "Size must be between %d and %d points.", lo, hi);
        MessageBoxA(hwnd, text, "Font", MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
    }
    std::string style = field(hwnd, kStyle);
    // The style is free text searched for the two words in either case, so "bold italic" sets both
    // and text with neither word means regular.
    bool italic = strcasestr(style.c_str(), "italic") != nullptr, bold = strcasestr(style.c_str(), "bold") != nullptr;
    if (cf->lpLogFont) {
        LOGFONTA& l = *cf->lpLogFont;
        // Clearing first drops whatever the caller had in the fields this dialog does not offer,
        // such as width or escapement.
        l = LOGFONTA{};
        // The inverse of the conversion at the start: 10 points give (960 + 36) / 72 = 13, stored
        // as -13, the negative sign asking for character height rather than cell height.
        l.lfHeight = -((pt * 96 + 36) / 72);
        l.lfWeight = bold ? 700 : 400;
        l.lfItalic = italic;
        l.lfUnderline = (cf->Flags & CF_EFFECTS) && IsDlgButtonChecked(hwnd, kUnder);
        l.lfStrikeOut = (cf->Flags & CF_EFFECTS) && IsDlgButtonChecked(hwnd, kStrike);
        std::snprintf(l.lfFaceName, sizeof l.lfFaceName, "%s", face.c_str());
    }
    cf->iPointSize = pt * 10;
    // The printer type is reported when printer fonts alone were asked for; CF_BOTH reports the
    // screen type.
    cf->nFontType = ((cf->Flags & CF_PRINTERFONTS) && !(cf->Flags & CF_SCREENFONTS)) ? PRINTER_FONTTYPE : SCREEN_FONTTYPE;
    // The caller's lpszStyle must have room for 32 bytes; a longer style is cut to 31 characters
    // and a NUL.
    if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) std::snprintf(cf->lpszStyle, 32, "%s", style.c_str());
    EndDialog(hwnd, 1);
    return TRUE;
}

}  // namespace

void set_error(DWORD code) { t_error = code; }

// Used by both dialogs here. The bounds are inclusive, and a failed read or a value outside them
// gives the fallback. A value too large for int turns negative in the cast and so falls below a lo
// of 0 or more.
int number_of(HWND dialog, int id, int lo, int hi, int fallback) {
    BOOL ok = FALSE;
    UINT v = GetDlgItemInt(dialog, id, &ok, FALSE);
    if (!ok || static_cast<int>(v) < lo || static_cast<int>(v) > hi) return fallback;
    return static_cast<int>(v);
}

DWORD extended_error() { return t_error; }

}  // namespace win::commdlg

using namespace win::commdlg;

DWORD CommDlgExtendedError() { return extended_error(); }

BOOL ChooseColorA(CHOOSECOLORA* cc) {
    set_error(0);
    if (!cc || cc->lStructSize == 0) {
        set_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    SkDialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 20, 20, 150, 60, "Color",
                       nullptr, nullptr, 8, "MS Sans Serif", kColorItems, std::size(kColorItems)};
    // The call is modal, so the template on this stack frame and the caller's structure outlive
    // the dialog. The result is 1 for OK, 0 for Cancel and negative when the dialog could not be
    // made.
    INT_PTR r = DialogBoxIndirectParamA(0, &t, cc->hwndOwner, color_proc, reinterpret_cast<LPARAM>(cc));
    if (r < 0) set_error(CDERR_INITIALIZATION);
    return r == 1;
}

BOOL ChooseFontA(CHOOSEFONTA* cf) {
    set_error(0);
    if (!cf || cf->lStructSize == 0) {
        set_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Refused before the dialog opens, because no size could lie between such limits and OK could
    // not succeed.
    if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
        set_error(CFERR_MAXLESSTHANMIN);
        return FALSE;
    }
    SkDialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 20, 20, 268, 134, "Font",
                       nullptr, nullptr, 8, "MS Sans Serif", kFontItems, std::size(kFontItems)};
    INT_PTR r = DialogBoxIndirectParamA(0, &t, cf->hwndOwner, font_proc, reinterpret_cast<LPARAM>(cf));
    if (r < 0) set_error(CDERR_INITIALIZATION);
    return r == 1;
}
