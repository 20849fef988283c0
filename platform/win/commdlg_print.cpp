// PrintDlg over the stand-in printer: the Print and Print Setup dialogs,
// the device-mode and device-name blocks kept between calls, and the
// printer's context (a memory context holding a page-sized picture, on
// which a program draws its pages).
#include "commdlg.h"
#include "commdlg_state.h"

#include "dialog.h"
#include "gdi_dc.h"
#include "gdi_objects.h"
#include "global_memory.h"
#include "paint.h"
#include "window.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace win::commdlg {
namespace {

// Every control in both tables carries these bits, since a dialog item without WS_VISIBLE would be
// created hidden.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Labels and frames have no id of their own, as IDC_STATIC (-1).
constexpr WORD kNoId = 0xFFFF;
// CheckRadioButton takes a first and a last id, so the radio buttons of one dialog need
// consecutive ids. Portrait and Landscape reuse the numbers of All and Selection, which works
// because the two pairs sit in different dialogs.
constexpr int kAll = 1056, kSelection = 1057, kPages = 1058, kFrom = 1152, kTo = 1153, kCopies = 1154,
              kCollate = 1041, kSetup = 1024, kPortrait = 1056, kLandscape = 1057;

// Must stay above the two item tables: their initialisers call c_str() on it, and objects of one
// source file are initialised in the order of their definitions.
const std::string kPrinterLine = std::string(kPrinterName) + " on " + kPrinterPort;

// WS_GROUP on "&All" and then on "&From:" brackets the three radio buttons, so checking one clears
// only the other two. A control put between them joins that group unless it has WS_GROUP itself.
const SkDialogItem kPrintItems[] = {
    {"STATIC", "Printer:", kNoId, kChild, 0, 7, 7, 35, 8},
    {"STATIC", kPrinterLine.c_str(), 1088, kChild | SS_NOPREFIX, 0, 42, 7, 150, 8},
    {"BUTTON", "Print Range", kNoId, kChild | BS_GROUPBOX, 0, 7, 20, 130, 66},
    {"BUTTON", "&All", kAll, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 13, 31, 90, 10},
    {"BUTTON", "S&election", kSelection, kChild | BS_AUTORADIOBUTTON, 0, 13, 43, 90, 10},
    {"BUTTON", "&Pages", kPages, kChild | BS_AUTORADIOBUTTON, 0, 13, 55, 40, 10},
    {"STATIC", "&From:", kNoId, kChild | WS_GROUP, 0, 22, 69, 20, 8},
    {"EDIT", "", kFrom, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 42, 67, 25, 12},
    {"STATIC", "&To:", kNoId, kChild, 0, 72, 69, 15, 8},
    {"EDIT", "", kTo, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 88, 67, 25, 12},
    {"STATIC", "&Copies:", kNoId, kChild, 0, 145, 31, 30, 8},
    {"EDIT", "", kCopies, kChild | WS_BORDER | WS_TABSTOP | ES_NUMBER, 0, 178, 29, 25, 12},
    {"BUTTON", "Collate Cop&ies", kCollate, kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 145, 47, 70, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 222, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 222, 25, 50, 14},
    {"BUTTON", "&Setup...", kSetup, kChild | WS_TABSTOP, 0, 222, 43, 50, 14},
};

// Here the group runs from "Po&rtrait" to the OK button, which carries the next WS_GROUP.
const SkDialogItem kSetupItems[] = {
    {"STATIC", "Printer:", kNoId, kChild, 0, 7, 7, 35, 8},
    {"STATIC", kPrinterLine.c_str(), 1088, kChild | SS_NOPREFIX, 0, 42, 7, 150, 8},
    {"BUTTON", "Orientation", kNoId, kChild | BS_GROUPBOX, 0, 7, 20, 100, 40},
    {"BUTTON", "Po&rtrait", kPortrait, kChild | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0, 13, 31, 80, 10},
    {"BUTTON", "&Landscape", kLandscape, kChild | BS_AUTORADIOBUTTON, 0, 13, 43, 80, 10},
    {"BUTTON", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP, 0, 222, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 222, 25, 50, 14},
};

// Gives null both for a null handle and for a failed lock, so callers test one pointer. Each
// non-null result needs its own GlobalUnlock.
DEVMODEA* lock_mode(HGLOBAL h) { return h ? static_cast<DEVMODEA*>(GlobalLock(h)) : nullptr; }

// The default device blocks, made when the caller has none.
bool make_blocks(PRINTDLGA& pd) {
    // Only a null handle is filled in. A block the caller passes back is left alone, which is how
    // an orientation chosen in one call reaches the next.
    if (!pd.hDevMode) {
        pd.hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
        DEVMODEA* m = lock_mode(pd.hDevMode);
        // Covers a failed allocation as well as a failed lock, because lock_mode turns a null
        // handle into a null pointer.
        if (!m) return false;
        std::snprintf(m->dmDeviceName, sizeof m->dmDeviceName, "%s", kPrinterName);
        m->dmSpecVersion = 0x0320;
        m->dmSize = sizeof(DEVMODEA);
        // dmFields names the members that hold meaningful values; the rest stay zero from
        // GMEM_ZEROINIT.
        m->dmFields = DM_ORIENTATION | DM_COPIES;
        m->dmOrientation = DMORIENT_PORTRAIT;
        m->dmCopies = 1;
        GlobalUnlock(pd.hDevMode);
    }
    if (!pd.hDevNames) {
        const std::string driver = "WINSPOOL", device = kPrinterName, port = kPrinterPort;
        // The 3 is one terminating zero for each of the three strings packed behind the header.
        size_t size = sizeof(DEVNAMES) + driver.size() + device.size() + port.size() + 3;
        pd.hDevNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size));
        auto* p = static_cast<char*>(GlobalLock(pd.hDevNames));
        if (!p) return false;
        DEVNAMES n{};
        n.wDriverOffset = sizeof(DEVNAMES);
        // Offsets count from the start of the block. With an 8-byte DEVNAMES the driver starts at
        // 8, and "WINSPOOL" with its zero takes 9 bytes, so the device name starts at 17.
        n.wDeviceOffset = static_cast<WORD>(n.wDriverOffset + driver.size() + 1);
        n.wOutputOffset = static_cast<WORD>(n.wDeviceOffset + device.size() + 1);
        n.wDefault = 1;
        std::memcpy(p, &n, sizeof n);
        std::memcpy(p + n.wDriverOffset, driver.c_str(), driver.size() + 1);
        std::memcpy(p + n.wDeviceOffset, device.c_str(), device.size() + 1);
        std::memcpy(p + n.wOutputOffset, port.c_str(), port.size() + 1);
        GlobalUnlock(pd.hDevNames);
    }
    return true;
}

// Reads the orientation afresh from the device mode, so it has to run after the dialogs have
// stored their choice. Without a device mode the page is portrait.
HDC printer_dc(const PRINTDLGA& pd) {
    bool landscape = false;
    if (DEVMODEA* m = lock_mode(pd.hDevMode)) {
        landscape = m->dmOrientation == DMORIENT_LANDSCAPE;
        GlobalUnlock(pd.hDevMode);
    }
    HDC screen = GetDC(0);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen context and not from dc: a new memory context holds a one-pixel
    // monochrome bitmap, and a bitmap compatible with it would be monochrome too. Landscape swaps
    // width and height.
    HBITMAP page = CreateCompatibleBitmap(screen, landscape ? kPrinterHeight : kPrinterWidth,
                                          landscape ? kPrinterWidth : kPrinterHeight);
    ReleaseDC(0, screen);
    if (dc && page) SelectObject(dc, page);
    return dc;
}

// The PRINTDLGA arrives as the WM_INITDIALOG parameter and is kept in the window's user data for
// later messages. The device mode is written only on OK, so Cancel leaves the orientation as it
// was.
BOOL CALLBACK setup_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* pd = reinterpret_cast<PRINTDLGA*>(GetWindowLongPtrA(hwnd, GWL_USERDATA));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(hwnd, GWL_USERDATA, lp);
        pd = reinterpret_cast<PRINTDLGA*>(lp);
        bool landscape = false;
        if (DEVMODEA* m = lock_mode(pd->hDevMode)) {
            landscape = m->dmOrientation == DMORIENT_LANDSCAPE;
            GlobalUnlock(pd->hDevMode);
        }
        CheckRadioButton(hwnd, kPortrait, kLandscape, landscape ? kLandscape : kPortrait);
        return TRUE;
    }
    // Messages sent before WM_INITDIALOG find no pointer in the user data yet, hence the test of
    // pd.
    if (msg != WM_COMMAND || !pd) return FALSE;
    if (LOWORD(wp) == IDOK) {
        if (DEVMODEA* m = lock_mode(pd->hDevMode)) {
            m->dmOrientation = IsDlgButtonChecked(hwnd, kLandscape) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            GlobalUnlock(pd->hDevMode);
        }
        // The number given to EndDialog becomes the return value of run_setup; PrintDlgA takes 1
        // as accepted and 0 as cancelled.
        EndDialog(hwnd, 1);
    } else if (LOWORD(wp) == IDCANCEL) {
        EndDialog(hwnd, 0);
    }
    return TRUE;
}

// Serves both PD_PRINTSETUP and the Setup button of the Print dialog, which passes itself as
// owner. The call is modal, so the template on the stack and pd outlive the dialog.
INT_PTR run_setup(PRINTDLGA& pd, HWND owner) {
    SkDialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 20, 20, 280, 70,
                       "Print Setup", nullptr, nullptr, 8, "MS Sans Serif", kSetupItems, std::size(kSetupItems)};
    return DialogBoxIndirectParamA(0, &t, owner, setup_proc, reinterpret_cast<LPARAM>(&pd));
}

// Moves the dialog's fields into pd. Both checks come before the first write, so a refused OK
// leaves pd unchanged and the user can correct the entry.
bool take_print(HWND hwnd, PRINTDLGA& pd) {
    // The fallback 0 lies outside 1 to 999, so it can only mean a missing or bad number.
    int copies = number_of(hwnd, kCopies, 1, 999, 0);
    if (!copies) {
        MessageBoxA(hwnd, "Enter a number of copies between 1 and 999.", "Print", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // PD_ALLPAGES is zero, so "All" is expressed by setting neither bit.
    DWORD range = IsDlgButtonChecked(hwnd, kSelection) ? PD_SELECTION : IsDlgButtonChecked(hwnd, kPages) ? PD_PAGENUMS : 0;
    int from = pd.nFromPage, to = pd.nToPage;
    if (range == PD_PAGENUMS) {
        // The fallback is -1 because 0 is a valid page when nMinPage is 0. With limits 1 and 10,
        // an entry of 12 gives -1 and is refused; 5 to 3 passes both range checks and is refused
        // by from > to.
        from = number_of(hwnd, kFrom, pd.nMinPage, pd.nMaxPage, -1);
        to = number_of(hwnd, kTo, pd.nMinPage, pd.nMaxPage, -1);
        if (from < 0 || to < 0 || from > to) {
            char text[128];
            std::snprintf(text, sizeof text, "This value is not within the page range.\nEnter a number between %u and %u.",
                          pd.nMinPage, pd.nMaxPage);
            MessageBoxA(hwnd, text, "Print", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    // The three bits the dialog decides are cleared first, so a choice from an earlier call can't
    // linger; the caller's other flags survive.
    pd.Flags = (pd.Flags & ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE)) | range |
               (IsDlgButtonChecked(hwnd, kCollate) ? PD_COLLATE : 0);
    pd.nFromPage = static_cast<WORD>(from);
    pd.nToPage = static_cast<WORD>(to);
    DEVMODEA* m = lock_mode(pd.hDevMode);
    // The count goes to one place only. With PD_USEDEVMODECOPIES, 2 copies give dmCopies 2 and
    // nCopies 1; otherwise nCopies is 2 and dmCopies is not touched.
    if ((pd.Flags & PD_USEDEVMODECOPIES) && m) {
        m->dmCopies = static_cast<short>(copies);
        pd.nCopies = 1;
    } else {
        pd.nCopies = static_cast<WORD>(copies);
    }
    if (m) GlobalUnlock(pd.hDevMode);
    return true;
}

BOOL CALLBACK print_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* pd = reinterpret_cast<PRINTDLGA*>(GetWindowLongPtrA(hwnd, GWL_USERDATA));
    if (msg == WM_INITDIALOG) {
        SetWindowLongPtrA(hwnd, GWL_USERDATA, lp);
        pd = reinterpret_cast<PRINTDLGA*>(lp);
        // PD_SELECTION wins when the caller sets both range bits, matching the order in which
        // take_print reads the buttons.
        int range = (pd->Flags & PD_SELECTION) ? kSelection : (pd->Flags & PD_PAGENUMS) ? kPages : kAll;
        CheckRadioButton(hwnd, kAll, kPages, range);
        EnableWindow(GetDlgItem(hwnd, kSelection), !(pd->Flags & PD_NOSELECTION));
        bool pages = !(pd->Flags & PD_NOPAGENUMS);
        // The Pages button and its two fields are switched together, so no page number can be
        // typed when the range is not on offer.
        for (int id : {kPages, kFrom, kTo}) EnableWindow(GetDlgItem(hwnd, id), pages);
        SetDlgItemInt(hwnd, kFrom, pd->nFromPage, FALSE);
        SetDlgItemInt(hwnd, kTo, pd->nToPage, FALSE);
        int copies = pd->nCopies ? pd->nCopies : 1;
        if (DEVMODEA* m = lock_mode(pd->hDevMode)) {
            // Reads the count from the place take_print will write it to. Zero or a negative
            // number shows as 1.
            if (pd->Flags & PD_USEDEVMODECOPIES) copies = m->dmCopies > 0 ? m->dmCopies : 1;
            GlobalUnlock(pd->hDevMode);
        }
        SetDlgItemInt(hwnd, kCopies, static_cast<UINT>(copies), FALSE);
        CheckDlgButton(hwnd, kCollate, (pd->Flags & PD_COLLATE) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg != WM_COMMAND || !pd) return FALSE;
    switch (LOWORD(wp)) {
    case IDOK:
        // After a refused entry the dialog stays open, take_print having shown the message.
        if (take_print(hwnd, *pd)) EndDialog(hwnd, 1);
        return TRUE;
    case IDCANCEL: EndDialog(hwnd, 0); return TRUE;
    // The result is not needed: on OK setup_proc has already stored the orientation in the device
    // mode both dialogs share.
    case kSetup: run_setup(*pd, hwnd); return TRUE;
    default: return TRUE;
    }
}

}  // namespace
}  // namespace win::commdlg

using namespace win;
using namespace win::commdlg;

BOOL PrintDlgA(PRINTDLGA* pd) {
    // Cleared first, so that FALSE with error 0 tells the caller the user cancelled.
    set_error(0);
    // Only a zero size is refused, because 16-bit programs pass a smaller structure size than
    // sizeof(PRINTDLGA).
    if (!pd || pd->lStructSize == 0) {
        set_error(CDERR_STRUCTSIZE);
        return FALSE;
    }
    // Done before any dialog and also for PD_RETURNDEFAULT, since the dialog procedures and
    // printer_dc read the device mode.
    if (!make_blocks(*pd)) {
        set_error(CDERR_MEMALLOCFAILURE);
        return FALSE;
    }
    // Starting at 1 lets PD_RETURNDEFAULT, which shows no dialog, continue as if the user had
    // pressed OK.
    INT_PTR r = 1;
    if (!(pd->Flags & PD_RETURNDEFAULT)) {
        if (pd->Flags & PD_PRINTSETUP) {
            r = run_setup(*pd, pd->hwndOwner);
        } else {
            SkDialogTemplate t{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 20, 20, 280, 92,
                               "Print", nullptr, nullptr, 8, "MS Sans Serif", kPrintItems, std::size(kPrintItems)};
            r = DialogBoxIndirectParamA(0, &t, pd->hwndOwner, print_proc, reinterpret_cast<LPARAM>(pd));
        }
    }
    // A negative result means the dialog could not be run; 0 is a plain cancel and sets no error.
    if (r < 0) set_error(CDERR_INITIALIZATION);
    if (r != 1) return FALSE;
    if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = printer_dc(*pd);
    return TRUE;
}
