// The spin control (spin.h).
#include "spin.h"

#include "control_common.h"
#include "control_table.h"
#include "dialog.h"
#include "gdi_look.h"
#include "input.h"
#include "queue.h"
#include "window.h"

#include <algorithm>

namespace win {
namespace {

// lo may be greater than hi, so code that clamps takes the smaller and the larger of the two
// first.
struct Spin {
    int lo = 0;
    int hi = 100;
    int pos = 0;
    int pressed = 0;  // 1 the up arrow, 2 the down arrow
};

ControlTable<Spin>& table() {
    static auto* t = new ControlTable<Spin>();
    return *t;
}

// Steps the position and tells the parent only if it changed: at 100 in a range of 0 to 100, one
// more step does nothing. The new position is stored before the notice, so a handler that asks for
// it gets the new value.
void move(HWND hwnd, Spin& s, int by) {
    int to = std::clamp(s.pos + by, std::min(s.lo, s.hi), std::max(s.lo, s.hi));
    if (to == s.pos) return;
    s.pos = to;
    ctl::notify(hwnd, kSpinChanged);
}

void paint(HWND hwnd, Spin& s) {
    ctl::Paint p(hwnd, 0);
    if (!p.dc()) return;
    RECT r = p.client();
    // The same middle line decides in WM_LBUTTONDOWN which arrow was hit; the two must stay alike.
    int mid = (r.top + r.bottom) / 2;
    RECT up{r.left, r.top, r.right, mid}, down{r.left, mid, r.right, r.bottom};
    UINT off = IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE;
    DrawFrameControl(p.dc(), &up, DFC_SCROLL, DFCS_SCROLLUP | off | (s.pressed == 1 ? DFCS_PUSHED : 0));
    DrawFrameControl(p.dc(), &down, DFC_SCROLL, DFCS_SCROLLDOWN | off | (s.pressed == 2 ? DFCS_PUSHED : 0));
}

LRESULT CALLBACK spin_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Spin* s = table().get(hwnd);
    // State exists from WM_NCCREATE to WM_NCDESTROY; outside that span messages go to the default
    // procedure, so s is not null below.
    if (!s) {
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        s = table().make(hwnd);
    }
    switch (msg) {
    case WM_NCDESTROY:
        table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case kSpinSetRange:
        // The cast to short keeps the sign: a low word of 0xFFFF is -1, not 65535.
        s->lo = static_cast<short>(LOWORD(lp));
        s->hi = static_cast<short>(HIWORD(lp));
        // The position is pulled into the new range without a notice to the parent.
        s->pos = std::clamp(s->pos, std::min(s->lo, s->hi), std::max(s->lo, s->hi));
        return 0;
    case kSpinGetRange: return MAKELONG(static_cast<WORD>(s->lo), static_cast<WORD>(s->hi));
    case kSpinSetPos:
    case kSpinSetValue:
        s->pos = std::clamp(static_cast<int>(static_cast<WORD>(wp)), std::min(s->lo, s->hi), std::max(s->lo, s->hi));
        ctl::redraw(hwnd);
        return 0;
    case kSpinGetPos: return s->pos;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        RECT r;
        GetClientRect(hwnd, &r);
        bool up = GET_Y_LPARAM(lp) < (r.top + r.bottom) / 2;
        s->pressed = up ? 1 : 2;
        SetCapture(hwnd);
        // The pushed arrow is marked for redraw before move, whose notice runs the parent's code;
        // s is not used after that.
        ctl::redraw(hwnd);
        move(hwnd, *s, up ? 1 : -1);
        return 0;
    }
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd) ReleaseCapture();
        // Looked up again because ReleaseCapture sends a message, and the state may be gone by the
        // time it returns.
        if (Spin* again = table().get(hwnd)) again->pressed = 0;
        ctl::redraw(hwnd);
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_UP || wp == VK_DOWN) {
            // The keys step as the arrows do, but without showing one pushed.
            move(hwnd, *s, wp == VK_UP ? 1 : -1);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_ENABLE: ctl::redraw(hwnd); return 0;
    // paint fills the whole client area with the two arrows, so erasing first would only flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd, *s); return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// Registers the class during static initialisation. With CS_DBLCLKS the second press of a quick
// pair comes as WM_LBUTTONDBLCLK, handled above as another step.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = spin_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = kSpinClass;
        register_system_class(&wc);
    }
} g_registration;

}  // namespace
}  // namespace win
