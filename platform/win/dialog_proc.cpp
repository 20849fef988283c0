// DefDlgProc: the dialog procedure first, then what dialogs do by default
// (focus kept across activation, Close as Cancel, the default button,
// WM_NEXTDLGCTL, the dialog's background).
#include "control_table.h"
#include "dialog_state.h"

#include "gdi_draw.h"
#include "gdi_objects.h"
#include "gdi_sys_colours.h"
#include "system_metrics.h"
#include "input.h"
#include "module_bits.h"
#include "pack16.h"
#include "paint.h"
#include "queue.h"
#include "window.h"

#include <strings.h>

namespace win::dlg {
namespace {

// Made at first use and not deleted, so a window destroyed late in the program's exit still finds
// the table.
ControlTable<Dialog>& table() {
    static auto* t = new ControlTable<Dialog>();
    return *t;
}

// One for each thread, so dialogs made on two threads at once cannot take each other's record.
thread_local std::unique_ptr<Dialog> t_pending;

// Messages whose answer is the dialog procedure's own return value.
bool answers_directly(UINT msg) {
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_CTLCOLOR || msg == WM_COMPAREITEM ||
           msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM || msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

bool is_push_button(HWND h) {
    char cls[16];
    // A class name too long for the buffer comes back cut to 15 characters, which still cannot
    // equal "button".
    if (!GetClassNameA(h, cls, sizeof cls) || strcasecmp(cls, "button") != 0) return false;
    DWORD t = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & BS_TYPEMASK;
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

// A focus outside the dialog leaves the earlier record as it was.
void save_focus(HWND hwnd, Dialog& d) {
    HWND f = GetFocus();
    if (f && IsChild(hwnd, f)) d.saved_focus = f;
}

// The saved control may have been destroyed, disabled or hidden since; then the first tab stop
// gets the focus instead.
void restore_focus(HWND hwnd, Dialog& d) {
    HWND f = d.saved_focus;
    if (!f || !IsWindow(f) || !IsChild(hwnd, f) || !IsWindowEnabled(f) || !IsWindowVisible(f))
        f = GetNextDlgTabItem(hwnd, 0, FALSE);
    if (f) goto_dialog_control(hwnd, f);
}

}  // namespace

void set_pending(std::unique_ptr<Dialog> d) { t_pending = std::move(d); }
void clear_pending() { t_pending.reset(); }

// This lookup can change state: a live window without a record takes the pending one. Between
// set_pending and the new window's first message it must therefore not be asked about another
// window, through is_dialog either.
Dialog* dialog_of(HWND hwnd) {
    if (Dialog* d = table().get(hwnd)) return d;
    if (!t_pending || !IsWindow(hwnd)) return nullptr;
    Dialog* d = table().make(hwnd);
    *d = std::move(*t_pending);
    t_pending.reset();
    return d;
}

LRESULT call_dialog_proc(HWND hwnd, Dialog& d, UINT msg, WPARAM wp, LPARAM lp, bool* answered) {
    *answered = false;
    DLGPROC proc = d.proc;
    if (!proc) return 0;
    // Cleared before the call, so a procedure that answers TRUE without setting a result gives 0
    // and not the result of an earlier message.
    SetWindowLongA(hwnd, DWL_MSGRESULT, 0);
    BOOL r;
    if (bits_of_address(reinterpret_cast<const void*>(proc)) == 16) {
        auto p = pack::to16(hwnd, msg, wp, lp);
        r = proc(hwnd, p.msg, p.wp, p.lp);
    } else {
        r = proc(hwnd, msg, wp, lp);
    }
    *answered = r != 0;
    return r;
}

HWND default_button(HWND dialog) {
    Dialog* d = dialog_of(dialog);
    WORD id = d && d->def_id ? d->def_id : IDOK;
    HWND b = GetDlgItem(dialog, id);
    return b;
}

// With Cancel given, OK becomes a plain push button and Cancel the default one. Buttons that
// already have the wanted type get no message, which spares them a redraw.
void show_default_button(HWND dialog, HWND button) {
    if (!button) button = default_button(dialog);
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!is_push_button(c)) continue;
        DWORD want = c == button ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        DWORD style = static_cast<DWORD>(GetWindowLongA(c, GWL_STYLE));
        if ((style & BS_TYPEMASK) != want) SendMessageA(c, BM_SETSTYLE, want, TRUE);
    }
}

}  // namespace win::dlg

namespace win {

bool is_dialog(HWND hwnd) { return dlg::dialog_of(hwnd) != nullptr; }

void goto_dialog_control(HWND dialog, HWND control) {
    if (!control || !IsWindow(control)) return;
    LRESULT code = SendMessageA(control, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
    // A push button with the focus looks like the default one; elsewhere
    // the dialog's own default button does.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) dlg::show_default_button(dialog, control);
    else dlg::show_default_button(dialog, 0);
    SetFocus(control);
}

}  // namespace win

using namespace win;
using namespace win::dlg;

LRESULT DefDlgProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (SK_CALLER_BITS() == 16) {
        auto p = pack::from16(hwnd, msg, wp, lp);
        msg = p.msg;
        wp = p.wp;
        lp = p.lp;
    }
    // For a dialog being made, its first message takes the pending record here.
    Dialog* d = dialog_of(hwnd);
    if (!d) return DefWindowProcA(hwnd, msg, wp, lp);
    bool answered = false;
    LRESULT r = call_dialog_proc(hwnd, *d, msg, wp, lp, &answered);
    // Stands before the test of `answered`, so the record and an owned font go whatever the
    // procedure returned. The record is looked up afresh because the procedure has run in between.
    if (msg == WM_NCDESTROY) {
        d = table().get(hwnd);
        if (d && d->own_font) DeleteObject(d->font);
        table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    if (answered) return answers_directly(msg) ? r : GetWindowLongA(hwnd, DWL_MSGRESULT);
    // The procedure may have destroyed the dialog, and its record with it, so the old pointer
    // cannot be used from here on.
    d = dialog_of(hwnd);
    if (!d) return DefWindowProcA(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND: {
        HDC dc = static_cast<HDC>(wp);
        // Sent to the dialog itself, so that its procedure can choose the brush; 0 means the
        // button face.
        HBRUSH brush = static_cast<HBRUSH>(SendMessageA(hwnd, WM_CTLCOLORDLG, wp, static_cast<LPARAM>(hwnd)));
        if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
        RECT r2;
        GetClientRect(hwnd, &r2);
        FillRect(dc, &r2, brush);
        return TRUE;
    }
    // Closing ends nothing by itself: the dialog procedure gets a posted Cancel command and
    // decides. Without a Cancel button the command still goes out, with 0 as its control.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(cancel));
        return 0;
    }
    // Does not go on to DefWindowProcA, which would put the focus on the dialog window instead of
    // a control.
    case WM_ACTIVATE:
        if (LOWORD(wp) == WA_INACTIVE) save_focus(hwnd, *d);
        else restore_focus(hwnd, *d);
        return 0;
    case WM_SETFOCUS: restore_focus(hwnd, *d); return 0;
    case WM_SHOWWINDOW:
        if (!wp) save_focus(hwnd, *d);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_GETFONT: return static_cast<LRESULT>(d->font);
    case DM_GETDEFID: {
        WORD id = d->def_id ? d->def_id : 0;
        // With no id set, IDOK counts if the dialog has such a control; the answer is then
        // MAKELONG(1, DC_HASDEFID).
        if (!id && GetDlgItem(hwnd, IDOK)) id = IDOK;
        return id ? MAKELONG(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID:
        // Stored before the redraw, since show_default_button with 0 reads the id back from the
        // record.
        d->def_id = static_cast<WORD>(wp);
        show_default_button(hwnd, 0);
        return TRUE;
    case DM_REPOSITION: return 0;
    case WM_NEXTDLGCTL: {
        // With lp set, wp is the control's handle; otherwise wp is a direction, 0 for the next tab
        // stop and nonzero for the one before.
        HWND to = lp ? static_cast<HWND>(wp) : GetNextDlgTabItem(hwnd, GetFocus(), wp != 0);
        if (to) goto_dialog_control(hwnd, to);
        return 0;
    }
    case WM_COMMAND:
    case WM_INITDIALOG: return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}
