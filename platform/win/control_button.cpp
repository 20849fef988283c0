// BUTTON: push buttons (plain and default), check boxes (two- and
// three-state, automatic or not), radio buttons (automatic ones uncheck
// the others of their group), group boxes and owner-drawn buttons. A click
// is a press and a release inside the button (mouse or space bar), or
// BM_CLICK; it changes an automatic button's check and then tells the
// parent BN_CLICKED. Radio and owner-drawn buttons (any with BS_NOTIFY)
// tell BN_DOUBLECLICKED on a double click.
#include "control_common.h"
#include "control_table.h"

#include "dialog.h"
#include "gdi_draw.h"
#include "gdi_look.h"
#include "gdi_objects.h"
#include "input.h"
#include "queue.h"
#include "region.h"
#include "window.h"

namespace win {
namespace {

// The state of one button window, made on WM_NCCREATE and dropped on WM_NCDESTROY. The button's
// type is not kept here but read from the window style each time, as BM_SETSTYLE can change it.
struct Button {
    // 0 is unchecked, 1 checked and 2 the third state of the three-state kinds.
    int check = 0;
    bool pushed = false;
    bool focused = false;
    bool tracking = false;  // the mouse pressed it and holds the capture
    bool space = false;     // the space bar pressed it
    HFONT font = 0;
};

ControlTable<Button>& table() {
    // Allocated and never deleted, so the table stays valid for windows that are still closing
    // while static objects are destroyed at exit.
    static auto* t = new ControlTable<Button>();
    return *t;
}

DWORD kind(HWND h) { return ctl::style_of(h) & BS_TYPEMASK; }

bool is_radio(DWORD k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool is_check(DWORD k) { return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE; }
bool is_push(DWORD k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON; }

void set_check(HWND hwnd, Button& b, int check) {
    DWORD k = kind(hwnd);
    if (!is_check(k) && !is_radio(k)) return;
    // Two-state buttons have no third state, so 2 counts as checked for them.
    if (check == 2 && k != BS_3STATE && k != BS_AUTO3STATE) check = 1;
    // Leaving early also leaves WS_TABSTOP alone: unchecking a radio button that is already
    // unchecked does not take its tab stop, so a group with no check can still be reached by Tab.
    if (b.check == check) return;
    b.check = check;
    // A radio button checked gets the tab stop of its group, as Windows 95
    // moves it.
    if (is_radio(k)) {
        DWORD s = ctl::style_of(hwnd);
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(check ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP)));
    }
    ctl::redraw(hwnd);
}

// The other automatic radio buttons of the group lose their check.
void uncheck_group(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    if (!parent) return;
    HWND start = hwnd;
    // Walks back to the nearest sibling with WS_GROUP, hwnd itself included, or to the first
    // sibling if none has it.
    for (HWND p = hwnd; p; p = GetWindow(p, GW_HWNDPREV)) {
        start = p;
        if (ctl::style_of(p) & WS_GROUP) break;
    }
    for (HWND c = start; c; c = GetWindow(c, GW_HWNDNEXT)) {
        // The start is exempt because it normally carries WS_GROUP itself; the next one that does
        // begins another group. In the order All (WS_GROUP), Selection, Pages, From (WS_GROUP), a
        // click on Pages unchecks the first two and stops at From.
        if (c != start && (ctl::style_of(c) & WS_GROUP)) break;
        // BM_SETCHECK only changes the check. It does not go through click, so the others send no
        // BN_CLICKED and don't start a walk of their own.
        if (c != hwnd && kind(c) == BS_AUTORADIOBUTTON) SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// The common end of a mouse click, a space bar press and BM_CLICK.
void click(HWND hwnd) {
    Button* b = table().get(hwnd);
    if (!b) return;
    switch (kind(hwnd)) {
    case BS_AUTOCHECKBOX: set_check(hwnd, *b, b->check ? 0 : 1); break;
    // Runs 0, 1, 2 and back to 0.
    case BS_AUTO3STATE: set_check(hwnd, *b, (b->check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
        set_check(hwnd, *b, 1);
        uncheck_group(hwnd);
        break;
    default: break;
    }
    // Last, so that a parent asking for the check in its handler gets the new value. The handler
    // may also destroy the button, so b must not be used after this.
    ctl::notify(hwnd, BN_CLICKED);
}

void set_pushed(HWND hwnd, Button& b, bool pushed) {
    // Mouse moves and key repeats call this over and over; only a real change repaints.
    if (b.pushed == pushed) return;
    b.pushed = pushed;
    ctl::redraw(hwnd);
}

void paint(HWND hwnd, Button& b) {
    DWORD style = ctl::style_of(hwnd);
    DWORD k = style & BS_TYPEMASK;
    ctl::Paint p(hwnd, b.font);
    HDC dc = p.dc();
    if (!dc) return;
    RECT r = p.client();
    bool disabled = !IsWindowEnabled(hwnd);
    if (k == BS_OWNERDRAW) {
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_BUTTON;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        di.itemAction = ODA_DRAWENTIRE;
        di.itemState = (b.pushed ? ODS_SELECTED : 0) | (b.focused ? ODS_FOCUS : 0) | (disabled ? ODS_DISABLED : 0);
        di.hwndItem = hwnd;
        di.hDC = dc;
        di.rcItem = r;
        // SendMessage returns only after the parent has drawn, so the structure on the stack and
        // the paint context are still valid while it works.
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        return;
    }
    HBRUSH brush = ctl::colours(hwnd, dc, is_push(k) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    // WM_ERASEBKGND erases nothing, so check boxes, radio buttons and group boxes get their
    // background here.
    if (!is_push(k)) FillRect(dc, &r, brush);
    gdi::look::Button look;
    look.text = window_text(hwnd);
    look.pushed = b.pushed;
    look.is_default = k == BS_DEFPUSHBUTTON;
    look.focused = b.focused;
    look.disabled = disabled;
    look.checked = b.check;
    look.text_left = (style & BS_LEFTTEXT) != 0;
    if (k == BS_GROUPBOX) gdi::look::group_box(dc, r, look);
    else if (is_push(k)) gdi::look::push_button(dc, r, look);
    else gdi::look::check_box(dc, r, look, is_radio(k));
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Button* b = table().get(hwnd);
    if (!b) {
        // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the
        // default handling.
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        b = table().make(hwnd);
    }
    DWORD k = kind(hwnd);
    switch (msg) {
    case WM_NCDESTROY:
        // b points at nothing once the entry is dropped, so only the default procedure may follow.
        table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_GETDLGCODE:
        // These codes tell the dialog code how to treat the button, such as which one may become
        // the default when the focus moves.
        if (k == BS_GROUPBOX) return DLGC_STATIC;
        if (is_radio(k)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (k == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (is_push(k) || k == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case WM_NCHITTEST:
        // A group box lets clicks through to what lies inside it.
        if (k == BS_GROUPBOX) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_LBUTTONDBLCLK:
        if (is_radio(k) || k == BS_OWNERDRAW || (ctl::style_of(hwnd) & BS_NOTIFY)) {
            ctl::notify(hwnd, BN_DOUBLECLICKED);
            return 0;
        }
        // In a class with CS_DBLCLKS the second of two quick presses arrives as a double click
        // instead of WM_LBUTTONDOWN. Falling through makes it a normal press, so two fast clicks
        // toggle a check box twice.
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        if (k == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        SetCapture(hwnd);
        // SetFocus and SetCapture send messages whose handlers may destroy this button, so the
        // state is looked up again before use.
        b = table().get(hwnd);
        if (!b) return 0;
        b->tracking = true;
        set_pushed(hwnd, *b, true);
        return 0;
    case WM_MOUSEMOVE:
        if (b->tracking && GetCapture() == hwnd) {
            RECT r;
            GetClientRect(hwnd, &r);
            POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            // While the capture is held, dragging out of the button raises it and dragging back
            // presses it again; WM_LBUTTONUP takes this as the sign of a click.
            set_pushed(hwnd, *b, rect_contains(r, pt));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!b->tracking) return 0;
        b->tracking = false;
        // Read before set_pushed clears it. The capture is given up before click, whose
        // notification may open a dialog or destroy the window.
        bool inside = b->pushed;
        set_pushed(hwnd, *b, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (inside) click(hwnd);
        return 0;
    }
    case WM_CANCELMODE:
        // Drops the press without a click; with tracking off, a later WM_LBUTTONUP does nothing.
        b->tracking = false;
        set_pushed(hwnd, *b, false);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_KEYDOWN:
        if (wp == VK_SPACE && k != BS_GROUPBOX) {
            b->space = true;
            set_pushed(hwnd, *b, true);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_KEYUP:
        // Counts only if the key also went down here. A space bar pressed in another control and
        // released in this one does not click.
        if (wp == VK_SPACE && b->space) {
            b->space = false;
            set_pushed(hwnd, *b, false);
            click(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CHAR:
        // Characters are the dialog's (mnemonics), not the button's.
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled(hwnd)) click(hwnd);
        return 0;
    case BM_GETCHECK: return b->check;
    case BM_SETCHECK: set_check(hwnd, *b, static_cast<int>(wp) & 3); return 0;
    case BM_GETSTATE: return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: set_pushed(hwnd, *b, wp != 0); return 0;
    case BM_SETSTYLE: {
        DWORD s = ctl::style_of(hwnd);
        // The low word holds the button style and is replaced whole; the window style in the high
        // word stays. 0x50010000 with wp 1 becomes 0x50010001.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((s & ~0xFFFFu) | (static_cast<DWORD>(wp) & 0xFFFF)));
        if (lp) ctl::redraw(hwnd);
        return 0;
    }
    case WM_SETFOCUS:
        b->focused = true;
        ctl::redraw(hwnd);
        if (ctl::style_of(hwnd) & BS_NOTIFY) ctl::notify(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        b->focused = false;
        // Forgetting the space bar here keeps its release from clicking if the focus returns while
        // the key is still down.
        b->space = false;
        if (b->pushed) set_pushed(hwnd, *b, false);
        ctl::redraw(hwnd);
        if (ctl::style_of(hwnd) & BS_NOTIFY) ctl::notify(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE: ctl::redraw(hwnd); return 0;
    case WM_SETTEXT: {
        // The default procedure stores the new text first, so that the repaint shows it.
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        ctl::redraw(hwnd);
        return r;
    }
    case WM_SETFONT:
        b->font = static_cast<HFONT>(wp);
        if (lp) ctl::redraw(hwnd);
        return 0;
    case WM_GETFONT: return static_cast<LRESULT>(b->font);
    // Reports the background as erased without drawing, which avoids flicker; paint covers it.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd, *b); return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// Its constructor registers the class during static initialisation, before main, so no other code
// has to call anything to make BUTTON available.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all; the other two repaint the whole
        // button when its size changes.
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = button_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "BUTTON";
        register_system_class(&wc);
    }
} g_registration;

}  // namespace
}  // namespace win
