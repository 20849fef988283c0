// Property sheets and pages as Windows 95 runs them. A sheet is a modal
// dialog with a tab for each page (child windows of class "SkSheetTab",
// whose text is the page's title), the pages' area, and the buttons OK,
// Cancel and Apply (disabled until a page says PSM_CHANGED), plus Help
// with PSH_HASHELP. A page is a child dialog made from its template the
// first time it is shown, with the sheet's copy of its PROPSHEETPAGE as
// WM_INITDIALOG's lParam. Each page hears WM_NOTIFY with a PSHNOTIFY:
//   PSN_SETACTIVE  as it becomes the shown page (after its WM_INITDIALOG);
//   PSN_KILLACTIVE before the sheet leaves it for another page, and before
//                  Apply and OK; a result (DWL_MSGRESULT) of TRUE keeps the
//                  sheet on the page and stops what was asked;
//   PSN_APPLY      to every page that was shown, in page order, on Apply and
//                  OK (after the KILLACTIVE); a result other than
//                  PSNRET_NOERROR stops there and shows that page; after
//                  Apply (not OK) the shown page hears PSN_SETACTIVE again;
//   PSN_RESET      to every page that was shown, on Cancel.
// PropertySheet returns 1 when OK or Apply saved changes (ID_PSRESTARTWINDOWS
// or ID_PSREBOOTSYSTEM when a page asked for that), 0 when nothing was
// saved, -1 when the sheet could not be made. Ctrl+Tab and Ctrl+Shift+Tab
// move between pages as clicks on the tabs do.
#pragma once

#include "dialog.h"
#include "win_types.h"

using HPROPSHEETPAGE = std::uint32_t;
struct PROPSHEETPAGEA;
using LPFNPSPCALLBACKA = UINT(CALLBACK*)(HWND, UINT, PROPSHEETPAGEA*);
// How a page provider hands its pages over (the add-page callback).
using LPFNADDPROPSHEETPAGE = BOOL(CALLBACK*)(HPROPSHEETPAGE, LPARAM);
using LPFNADDPROPSHEETPAGES = BOOL(CALLBACK*)(LPVOID, LPFNADDPROPSHEETPAGE, LPARAM);

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;
constexpr DWORD PSP_USEHICON = 0x0002;
constexpr DWORD PSP_USEICONID = 0x0004;
constexpr DWORD PSP_USETITLE = 0x0008;
constexpr DWORD PSP_HASHELP = 0x0020;
constexpr DWORD PSP_USEREFPARENT = 0x0040;
constexpr DWORD PSP_USECALLBACK = 0x0080;
constexpr UINT PSPCB_RELEASE = 1;
constexpr UINT PSPCB_CREATE = 2;

struct PROPSHEETPAGEA {
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    LPCSTR pszTemplate;            // a name or MAKEINTRESOURCE(id)
    const SkDialogTemplate* pResource;  // with PSP_DLGINDIRECT
    HICON hIcon;
    LPCSTR pszTitle;               // with PSP_USETITLE (else the template's caption)
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;  // with PSP_USECALLBACK
    UINT* pcRefParent;             // with PSP_USEREFPARENT: counted up while the page lives
};
using LPCPROPSHEETPAGEA = const PROPSHEETPAGEA*;

constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_PROPTITLE = 0x0001;
constexpr DWORD PSH_USEHICON = 0x0002;
constexpr DWORD PSH_USEICONID = 0x0004;
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;
constexpr DWORD PSH_USEPSTARTPAGE = 0x0040;
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;
constexpr DWORD PSH_HASHELP = 0x0200;

struct PROPSHEETHEADERA {
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    HICON hIcon;
    LPCSTR pszCaption;  // with PSH_PROPTITLE the title is "<caption> Properties"
    UINT nPages;
    UINT nStartPage;
    LPCSTR pStartPage;            // with PSH_USEPSTARTPAGE: the title of the first page
    LPCPROPSHEETPAGEA ppsp;       // with PSH_PROPSHEETPAGE
    HPROPSHEETPAGE* phpage;       // else
};

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
using LPNMHDR = NMHDR*;

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_HELP = PSN_FIRST - 5;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_REMOVEPAGE = WM_USER + 102;
constexpr UINT PSM_ADDPAGE = WM_USER + 103;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_RESTARTWINDOWS = WM_USER + 105;
constexpr UINT PSM_REBOOTSYSTEM = WM_USER + 106;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
constexpr UINT PSM_APPLY = WM_USER + 110;
constexpr UINT PSM_SETTITLEA = WM_USER + 111;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr int PSBTN_OK = 1;
constexpr int PSBTN_APPLYNOW = 2;
constexpr int PSBTN_CANCEL = 3;
constexpr int PSBTN_HELP = 4;
constexpr int ID_PSRESTARTWINDOWS = 2;
constexpr int ID_PSREBOOTSYSTEM = 3;
// The sheet's own controls.
constexpr int IDC_PSAPPLY = 0x3021;
constexpr int IDC_PSHELP = 9;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page);
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page);
INT_PTR PropertySheetA(const PROPSHEETHEADERA* header);

#define CreatePropertySheetPage CreatePropertySheetPageA
#define PropertySheet PropertySheetA
#define PROPSHEETPAGE PROPSHEETPAGEA
#define PROPSHEETHEADER PROPSHEETHEADERA
