// SCROLLBAR controls (SBS_HORZ, SBS_VERT): a range and a position that
// only the program moves; presses and keys tell the parent WM_HSCROLL or
// WM_VSCROLL with the control in lParam, as the spin bars of setup pages
// expect.
#include "control_common.h"
#include "control_table.h"
#include "scroll_bars.h"

#include "dialog.h"
#include "gdi_look.h"
#include "input.h"
#include "queue.h"
#include "window.h"

namespace win::scroll {
namespace {

struct Control {
    Bar bar;
    bool focused = false;
};

// Made on first use and not destroyed, so it is there whatever the order in which static objects
// start and end.
ControlTable<Control>& table() {
    static auto* t = new ControlTable<Control>();
    return *t;
}

bool vertical(HWND hwnd) { return (ctl::style_of(hwnd) & SBS_VERT) != 0; }

// Sends the parent a scroll code with position 0; the control's handle in lParam tells it apart
// from the parent's own scroll bars, which send 0 there.
void tell(HWND hwnd, WORD code) {
    SendMessageA(GetParent(hwnd), vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), static_cast<LPARAM>(hwnd));
}

LRESULT CALLBACK scrollbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Control* c = table().get(hwnd);
    // A window gets its state at WM_NCCREATE. Messages before that, or after WM_NCDESTROY has
    // dropped it, go to the default procedure, so c is not null in the switch below.
    if (!c) {
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        c = table().make(hwnd);
        c->bar.max = 0;  // a new control's range is 0 to 0
    }
    switch (msg) {
    case WM_NCDESTROY:
        table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (ctl::style_of(hwnd) & WS_TABSTOP) SetFocus(hwnd);
        RECT r;
        GetClientRect(hwnd, &r);
        POINT o{0, 0};
        ClientToScreen(hwnd, &o);
        // Both the bar and the point are moved from client to screen coordinates for track: with
        // the control at (100, 50), a press at (8, 3) becomes (108, 53).
        RECT screen{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
        POINT pt{GET_X_LPARAM(lp) + o.x, GET_Y_LPARAM(lp) + o.y};
        // track gets a copy, so its work on it leaves the control's own bar untouched.
        Bar state = c->bar;
        track(hwnd, GetParent(hwnd), hwnd, vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, vertical(hwnd), screen, pt, false,
              state);
        return 0;
    }
    case WM_KEYDOWN:
        switch (wp) {
        case VK_UP:
        case VK_LEFT: tell(hwnd, SB_LINEUP); break;
        case VK_DOWN:
        case VK_RIGHT: tell(hwnd, SB_LINEDOWN); break;
        case VK_PRIOR: tell(hwnd, SB_PAGEUP); break;
        case VK_NEXT: tell(hwnd, SB_PAGEDOWN); break;
        case VK_HOME: tell(hwnd, SB_TOP); break;
        case VK_END: tell(hwnd, SB_BOTTOM); break;
        default: return DefWindowProcA(hwnd, msg, wp, lp);
        }
        // Each handled key sends its code and then SB_ENDSCROLL, as a finished scroll does. The
        // position stays as it is until the program sets it, and c is not used after the parent
        // has been called.
        tell(hwnd, SB_ENDSCROLL);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        c->focused = msg == WM_SETFOCUS;
        ctl::redraw(hwnd);
        return 0;
    case WM_ENABLE: ctl::redraw(hwnd); return 0;
    case SBM_SETPOS: return SetScrollPos(hwnd, SB_CTL, static_cast<int>(wp), static_cast<BOOL>(lp));
    case SBM_GETPOS: return c->bar.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        // Read first, because the message answers with the position from before the new range.
        int old = c->bar.pos;
        SetScrollRange(hwnd, SB_CTL, static_cast<int>(wp), static_cast<int>(lp), msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        // Either pointer may be null when the caller wants just one end of the range.
        if (wp) *reinterpret_cast<int*>(wp) = c->bar.min;
        if (lp) *reinterpret_cast<int*>(lp) = c->bar.max;
        return 0;
    case SBM_ENABLE_ARROWS: return EnableScrollBar(hwnd, SB_CTL, static_cast<UINT>(wp));
    // The redraw flag is in wParam and the structure in lParam.
    case SBM_SETSCROLLINFO: return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lp), static_cast<BOOL>(wp));
    case SBM_GETSCROLLINFO: return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lp));
    // Reports the background as erased, which leaves all drawing to WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        ctl::Paint p(hwnd, 0);
        if (p.dc()) gdi::look::scroll_bar(p.dc(), p.client(), vertical(hwnd), look_of(c->bar, IsWindowEnabled(hwnd) != 0, 0));
        return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// The constructor of the static object below registers the class at program start. CS_DBLCLKS
// makes the second of two quick presses arrive as WM_LBUTTONDBLCLK, which is why the procedure
// treats that as a press too.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = scrollbar_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "SCROLLBAR";
        register_system_class(&wc);
    }
} g_registration;

}  // namespace

// Lets code outside this file reach the bar of a control. It gives null for a window without
// state, and the pointer must not be kept past WM_NCDESTROY.
Bar* control_bar(HWND hwnd) {
    Control* c = table().get(hwnd);
    return c ? &c->bar : nullptr;
}

}  // namespace win::scroll
