// The COMBOBOX control's CB_ messages and texts: most go to its list as
// the LB_ message of the same meaning; the field follows a choice.
#include "control_combobox.h"
#include "control_common.h"

#include "queue.h"
#include "window.h"

#include <cstring>
#include <string>

namespace win {

using namespace combo;

namespace {

// The LB_ message that does what a CB_ one asks of the list.
UINT list_message(UINT msg) {
    // Only messages whose wp and lp mean the same to the list belong here, as both are forwarded
    // untouched. Those that must also change the field, such as CB_SETCURSEL, have their own case
    // below. 0 means no counterpart.
    switch (msg) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_DIR: return LB_DIR;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    default: return 0;
    }
}

}  // namespace

LRESULT combo_proc_messages(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Combo* c = combo_of(hwnd);
    if (!c) return DefWindowProcA(hwnd, msg, wp, lp);
    if (UINT lm = list_message(msg)) {
        LRESULT r = SendMessageA(c->list, lm, wp, lp);
        // The deleted item may have been the current one, so the field is read anew and goes empty
        // if no choice is left.
        if (msg == CB_DELETESTRING) show_current(hwnd, *c);
        return r;
    }
    switch (msg) {
    case CB_RESETCONTENT:
        SendMessageA(c->list, LB_RESETCONTENT, 0, 0);
        // Without an edit the caption is set through DefWindowProcA, because the WM_SETTEXT case
        // below would look for the text in the list just emptied and return CB_ERR.
        if (c->edit) SetWindowTextA(c->edit, "");
        else DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
        ctl::redraw(hwnd);
        return CB_OKAY;
    case CB_SETCURSEL: {
        LRESULT r = SendMessageA(c->list, LB_SETCURSEL, wp, 0);
        // An index of -1 takes the choice away and so empties the field. The parent gets no
        // CBN_SELCHANGE, which is kept for what the user does.
        show_current(hwnd, *c);
        return r;
    }
    case CB_SELECTSTRING: {
        LRESULT r = SendMessageA(c->list, LB_SELECTSTRING, wp, lp);
        // When nothing matches, the list keeps its choice, so the field is left alone.
        if (r >= 0) show_current(hwnd, *c);
        return r;
    }
    case CB_SHOWDROPDOWN: drop(hwnd, *c, wp != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return c->dropped;
    case CB_GETDROPPEDCONTROLRECT: {
        RECT r;
        GetWindowRect(hwnd, &r);
        // Field and list together in screen coordinates, whether dropped or not: with a height of
        // 100 and a field of 24, the list takes the lower 76, as in drop().
        r.bottom = r.top + c->drop_height;
        if (lp) *reinterpret_cast<RECT*>(lp) = r;
        return CB_OKAY;
    }
    case CB_SETITEMHEIGHT:
        if (static_cast<int>(wp) == -1) return CB_OKAY;
        return SendMessageA(c->list, LB_SETITEMHEIGHT, wp, lp);
    case CB_GETITEMHEIGHT:
        // Index -1 means the field; less 6 it is the height create() gives the edit, 18 for a
        // field of 24.
        if (static_cast<int>(wp) == -1) return c->field_height - 6;
        return SendMessageA(c->list, LB_GETITEMHEIGHT, wp, 0);
    case CB_LIMITTEXT: return c->edit ? SendMessageA(c->edit, EM_LIMITTEXT, wp, 0) : CB_ERR;
    case CB_GETEDITSEL: return c->edit ? SendMessageA(c->edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SETEDITSEL:
        if (!c->edit) return CB_ERR;
        // The start is in the low word and the end in the high word. Going through short keeps the
        // sign: a high word of 0xFFFF becomes -1, which selects to the end of the text.
        SendMessageA(c->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lp))),
                     static_cast<LPARAM>(static_cast<short>(HIWORD(lp))));
        return TRUE;
    case WM_SETTEXT: {
        if (c->edit) return SendMessageA(c->edit, WM_SETTEXT, wp, lp);
        // A drop-down list shows only what its list holds.
        LRESULT i = SendMessageA(c->list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp);
        if (i < 0) return CB_ERR;
        // The search ignores case, and show_current then writes the item as the list spells it:
        // "conn 10" shows as "Conn 10".
        SendMessageA(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        show_current(hwnd, *c);
        return TRUE;
    }
    case WM_GETTEXT:
        // The text lives in the edit if there is one, else in the combo's own caption, which
        // show_current keeps up to date.
        if (c->edit) return SendMessageA(c->edit, WM_GETTEXT, wp, lp);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_GETTEXTLENGTH:
        if (c->edit) return SendMessageA(c->edit, WM_GETTEXTLENGTH, 0, 0);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_SETFONT:
        c->font = static_cast<HFONT>(wp);
        if (c->edit) SendMessageA(c->edit, WM_SETFONT, wp, lp);
        SendMessageA(c->list, WM_SETFONT, wp, lp);
        if (lp) ctl::redraw(hwnd);
        return 0;
    case WM_GETFONT: return static_cast<LRESULT>(c->font);
    case WM_ENABLE:
        if (c->edit) EnableWindow(c->edit, wp != 0);
        EnableWindow(c->list, wp != 0);
        ctl::redraw(hwnd);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace win
