// The dialog manager. A dialog is a window of the dialog class ("#32770",
// or the template's own class, whose procedure then calls DefDlgProc)
// made from a template of the resource compiler (resource.h), found by
// number or by name without regard to case:
// - Creation: the frame in dialog units of the template's font (or of the
//   system font), each control in template order (which is the tab order),
//   WM_SETFONT to each, then WM_INITDIALOG with the caller's parameter. A
//   TRUE answer puts the focus on the first tab stop (the control in
//   wParam); FALSE leaves it where the procedure put it. WS_VISIBLE in the
//   template shows the dialog; a modeless one without it stays hidden.
// - DialogBox runs a modal loop: the owner's top-level window is disabled
//   until EndDialog, the loop runs every message of the thread (timers and
//   other windows keep going) and passes the dialog's keys through
//   IsDialogMessage; it returns the EndDialog result, whatever it is, or
//   -1 when the dialog could not be made. Every dialog is journalled
//   ("dialog TEMPLATE" and "dialog end TEMPLATE N").
// - IsDialogMessage: Tab and Shift+Tab move over WS_TABSTOP controls that
//   are visible and enabled, the arrow keys within a group (WS_GROUP starts
//   one), Enter presses the default button (DM_GETDEFID, else IDOK),
//   Escape sends IDCANCEL, and a character (with Alt, or alone where the
//   focus wants no characters) chooses the control whose text (or whose
//   static label's text) has it as mnemonic; a control's WM_GETDLGCODE
//   answer keeps the keys it wants.
// - DefDlgProc calls the dialog procedure first; an answer of FALSE leaves
//   the message to the default handling. DWL_MSGRESULT carries a result for
//   messages that need one (WM_NOTIFY, WM_CTLCOLOR*: the procedure's own
//   answer, a brush, is taken as is).
#pragma once

#include "controls.h"
#include "message_box.h"
#include "resource.h"
#include "win_types.h"

using DLGPROC = BOOL(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// WM_GETDLGCODE answers
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Dialog styles
constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_3DLOOK = 0x04;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_CONTROL = 0x400;
constexpr DWORD DS_CENTER = 0x800;
constexpr DWORD DS_CONTEXTHELP = 0x2000;

// Dialog messages
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;

// Window longs of a dialog
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
constexpr int DLGWINDOWEXTRA = 30;


INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialogA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
// From a template record in memory (the stand-in's own dialogs, pages).
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const SkDialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param);
HWND CreateDialogIndirectParamA(HINSTANCE instance, const SkDialogTemplate* tpl, HWND owner, DLGPROC proc,
                                LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
LRESULT DefDlgProcA(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed);
// The item's text as a decimal number (blanks around it allowed; a sign
// only when signed); *ok says whether it was one, and in range.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL is_signed);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// The low word: the average character width of the system font; the high
// word: its height (the font model's, at 96 dots per inch).
LONG GetDialogBaseUnits();
// Dialog units of the dialog's font into pixels.
BOOL MapDialogRect(HWND dialog, LPRECT rect);

#define DialogBoxParam DialogBoxParamA
#define DialogBox DialogBoxA
#define CreateDialogParam CreateDialogParamA
#define CreateDialog CreateDialogA
#define IsDialogMessage IsDialogMessageA
#define DefDlgProc DefDlgProcA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA
#define SendDlgItemMessage SendDlgItemMessageA

namespace win {

// Moves the focus to a control of a dialog as the dialog manager does: the
// old default push button loses its look when the focus goes to another
// push button, and an edit's text is selected whole.
void goto_dialog_control(HWND dialog, HWND control);
// The dialog window made from a template, for the window's template name.
bool is_dialog(HWND hwnd);
// Base units (average width, height) of a font: the dialog's own units.
SIZE font_base_units(HFONT font);

}  // namespace win
