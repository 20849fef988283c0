// Calling window procedures (in their module's packing) and what the
// default window procedure does.
#include "input.h"
#include "journal.h"
#include "menu.h"
#include "menu_loop.h"
#include "module_bits.h"
#include "pack16.h"
#include "paint.h"
#include "queue.h"
#include "scroll_bars.h"
#include "system_metrics.h"
#include "window_dc.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <algorithm>
#include <cstring>

namespace win::wm {

// Runs a window procedure and keeps count of how deep this thread is in such calls. A missing
// procedure gives 0, and a thread without a queue is served without the count.
LRESULT call_proc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!proc) return 0;
    Queue* q = queue_if_any();
    if (q) ++q->busy;
    LRESULT r;
    // A procedure in a 16-bit module expects the message's parameters packed its own way, so they
    // are converted just before the call.
    if (bits_of_address(reinterpret_cast<const void*>(proc)) == 16) {
        auto p = pack::to16(hwnd, msg, wp, lp);
        r = proc(hwnd, p.msg, p.wp, p.lp);
    } else {
        r = proc(hwnd, msg, wp, lp);
    }
    // The message taken has reached its procedure and run.
    if (q && --q->busy == 0) q->holding = false;
    return r;
}

namespace {

// A caption button pressed and not yet released, on this thread.
struct Pressed {
    HWND hwnd = 0;
    LRESULT hit = HTNOWHERE;
};
thread_local Pressed t_pressed;

// Tells which part of a window a screen point lies on. The tests run from the whole to the
// details: outside, client area, caption, menu bar, scroll bars, and what is left is border.
LRESULT hit_test(HWND hwnd, POINT screen) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w) return HTNOWHERE;
    POINT o{0, 0};
    // A window's rectangles are kept in its parent's client coordinates, so the point is moved
    // there first; without a parent they are screen coordinates already.
    if (Window* p = get(w->parent)) o = client_origin_on_screen(*p);
    POINT pt{screen.x - o.x, screen.y - o.y};
    if (!rect_contains(w->rect, pt)) return HTNOWHERE;
    if (rect_contains(w->client, pt)) return HTCLIENT;
    // Asked for without the menu, so that in.top is the caption's lower edge and the menu bar can
    // be looked for right below it.
    RECT in = nonclient_insets(w->style, w->ex_style, false);
    LONG y = pt.y - w->rect.top;
    LONG caption_top = in.top - (((w->style & WS_CAPTION) == WS_CAPTION) ? GetSystemMetrics(SM_CYCAPTION) : 0);
    if ((w->style & WS_CAPTION) == WS_CAPTION && y >= caption_top && y < in.top) {
        // The caption's buttons and icon, where the look paints them.
        if (w->style & WS_SYSMENU) {
            // For a window 200 wide with a left inset of 4, `right` is 196. Close then covers x
            // 178 to 193, maximize 160 to 175 and minimize 144 to 159. These numbers must agree
            // with what paints the caption, or clicks miss the buttons.
            LONG x = pt.x - w->rect.left, right = (w->rect.right - w->rect.left) - (in.left);
            LONG by = caption_top + 2;
            bool in_row = y >= by && y < by + 14;
            LONG close_left = right - 2 - 16;
            if (in_row && x >= close_left && x < right - 2) return HTCLOSE;
            // Either of the two styles gives both buttons their place.
            if (in_row && (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
                LONG max_left = close_left - 2 - 16;
                if (x >= max_left && x < close_left - 2) return HTMAXBUTTON;
                if (x >= max_left - 16 && x < max_left) return HTMINBUTTON;
            }
            if (x >= in.left + 1 && x < in.left + 17) return HTSYSMENU;
        }
        return HTCAPTION;
    }
    // A child's id is its control number; for other windows a nonzero id means a menu.
    bool menu = !(w->style & WS_CHILD) && w->id != 0;
    if (menu && y >= in.top && y < in.top + GetSystemMetrics(SM_CYMENU)) return HTMENU;
    if ((w->style & WS_VSCROLL) && pt.x >= w->client.right && pt.y >= w->client.top && pt.y < w->client.bottom)
        return HTVSCROLL;
    if ((w->style & WS_HSCROLL) && pt.y >= w->client.bottom && pt.x >= w->client.left && pt.x < w->client.right)
        return HTHSCROLL;
    return HTBORDER;
}

// A null text becomes the empty string. The frame is marked for painting and the queue told while
// the lock is held; the change is announced after its release.
LRESULT set_text(HWND hwnd, LPCSTR text) {
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return FALSE;
        w->text = text ? text : "";
        w->nc_dirty = true;
        if (w->queue) notify(*w->queue);
        journal_add("text " + describe_locked(*w));
    }
    changed(hwnd, WindowChange::text);
    return TRUE;
}

}  // namespace

// What a window does when its own procedure leaves a message alone. Cases that pass a message up
// to the parent copy the parent's handle under the lock and send after releasing it, because
// sending runs another window procedure. Messages without a case give 0.
LRESULT def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        // The name may be a small resource number instead of a pointer, and that must not be read
        // as text.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            Lock lock(mutex());
            if (Window* w = get(hwnd)) w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        auto* r = reinterpret_cast<RECT*>(lp);
        if (!r) return 0;
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return 0;
        RECT in = nonclient_insets(w->style, w->ex_style, !(w->style & WS_CHILD) && w->id != 0);
        // A minimized window has no frame taken off, so its client area is the whole rectangle.
        if (w->style & WS_MINIMIZE) in = RECT{0, 0, 0, 0};
        r->left += in.left;
        r->top += in.top;
        r->right -= in.right;
        r->bottom -= in.bottom;
        // A window smaller than its frame gets an empty client area and not a negative one: 5 wide
        // with insets of 4, left is 4 and right 1, so right becomes 4.
        if (r->right < r->left) r->right = r->left;
        if (r->bottom < r->top) r->bottom = r->top;
        return 0;
    }
    case WM_NCHITTEST: return hit_test(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT:
        if (auto paint = paint_backend().paint_nonclient) {
            HDC dc = GetWindowDC(hwnd);
            paint(hwnd, dc);
            ReleaseDC(hwnd, dc);
        }
        return 0;
    case WM_NCACTIVATE: {
        Lock lock(mutex());
        if (Window* w = get(hwnd)) {
            w->nc_dirty = true;
            w->caption_active = wp != 0;
            if (w->queue) notify(*w->queue);
        }
        return TRUE;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = 0;
        {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (!w || !w->cls) return 0;
            brush = w->cls->brush;
        }
        if (!brush) return 0;
        if (auto erase = paint_backend().erase_background) erase(hwnd, static_cast<HDC>(wp), brush);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Beginning and ending a paint marks the area as valid; without it WM_PAINT would come
        // again and again.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT: return set_text(hwnd, reinterpret_cast<LPCSTR>(lp));
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<char*>(lp);
        if (!buf || wp == 0) return 0;
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) {
            buf[0] = '\0';
            return 0;
        }
        // wp counts the closing zero too: a text of 10 characters and a wp of 5 copy 4 and return
        // 4. A wp of 0 has returned above, so the subtraction cannot wrap.
        size_t n = std::min(w->text.size(), static_cast<size_t>(wp) - 1);
        std::memcpy(buf, w->text.data(), n);
        buf[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        Lock lock(mutex());
        Window* w = get(hwnd);
        return w ? static_cast<LRESULT>(w->text.size()) : 0;
    }
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are the system's own, so they are masked off
        // before comparing.
        switch (wp & 0xFFF0) {
        case SC_CLOSE: send(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
        }
    case WM_WINDOWPOSCHANGED: send_size_move(hwnd); return 0;
    case WM_ACTIVATE:
        // The high word is set for a minimized window, which takes no focus.
        if (LOWORD(wp) != WA_INACTIVE && !HIWORD(wp)) SetFocus(hwnd);
        return 0;
    case WM_MOUSEACTIVATE: {
        HWND parent = 0;
        {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (w && (w->style & WS_CHILD)) parent = w->parent;
        }
        if (parent) {
            LRESULT r = send(parent, WM_MOUSEACTIVATE, wp, lp);
            // A parent's nonzero answer wins; with 0 from it, or no parent, the click activates.
            if (r) return r;
        }
        return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
        HWND parent = 0;
        HCURSOR cursor = 0;
        {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (!w) return FALSE;
            if (w->style & WS_CHILD) parent = w->parent;
            cursor = w->cls ? w->cls->cursor : 0;
        }
        // The parent is asked first, and TRUE from it ends the matter before the class's cursor is
        // set.
        if (parent && send(parent, WM_SETCURSOR, wp, lp)) return TRUE;
        if (LOWORD(static_cast<WPARAM>(lp)) == HTCLIENT) {
            if (cursor) SetCursor(cursor);
            return TRUE;
        }
        SetCursor(LoadCursorA(0, IDC_ARROW));
        return FALSE;
    }
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window; F10 selects its menu bar.
        if (wp == VK_F4 && (static_cast<DWORD>(lp) & (1u << 29))) {
            post(top_level_of(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else if (wp == VK_F10 && !(static_cast<DWORD>(lp) & (1u << 29))) {
            menu_loop(top_level_of(hwnd), -1, true);
        }
        return 0;
    case WM_CANCELMODE:
        if (GetCapture() == hwnd) ReleaseCapture();
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_CONTEXTMENU: {
        HWND parent = 0;
        {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (w && (w->style & WS_CHILD)) parent = w->parent;
        }
        if (parent) send(parent, WM_CONTEXTMENU, wp, lp);
        return 0;
    }
    case WM_CHARTOITEM:
    // -1 tells the list box to do its usual action for the key.
    case WM_VKEYTOITEM: return -1;
    case WM_NCLBUTTONDOWN:
        if (wp == HTMENU) {
            menu_loop(hwnd, menu_bar_item_at(hwnd, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), false);
        } else if (wp == HTVSCROLL || wp == HTHSCROLL) {
            // A press on the window's own scroll bar is followed until its
            // release (scroll_bars.h).
            scroll::nc_click(hwnd, wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        } else if (wp == HTCLOSE || wp == HTMINBUTTON || wp == HTMAXBUTTON) {
            // The button acts when it is released over it.
            t_pressed = Pressed{hwnd, static_cast<LRESULT>(wp)};
        }
        return 0;
    case WM_NCLBUTTONUP: {
        Pressed p = t_pressed;
        // Forgotten before the comparison, so a release elsewhere in the frame also ends the
        // press. The command goes out when window and part are the same as at the press.
        t_pressed = Pressed{};
        if (p.hwnd != hwnd || p.hit != static_cast<LRESULT>(wp)) return 0;
        bool zoomed = IsZoomed(hwnd);
        WPARAM cmd = wp == HTCLOSE ? SC_CLOSE : wp == HTMINBUTTON ? SC_MINIMIZE : zoomed ? SC_RESTORE : SC_MAXIMIZE;
        send(hwnd, WM_SYSCOMMAND, cmd, lp);
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (wp == HTCAPTION && (GetWindowLongA(hwnd, GWL_STYLE) & WS_MAXIMIZEBOX))
            send(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lp);
        return 0;
    case WM_SYSCHAR: {
        // Alt and an item's mnemonic open that menu of the bar.
        HWND top = top_level_of(hwnd);
        HMENU bar = GetMenu(top);
        // -1 when there is no menu bar or no item with this letter; that beeps, except for
        // Alt+Space.
        int item = bar ? menu_mnemonic_item(bar, static_cast<char>(wp)) : -1;
        if (item >= 0) menu_loop(top, item, true);
        else if (wp != ' ') MessageBeep(0);
        return 0;
    }
    case WM_RBUTTONUP: {
        // The right button's release asks for the window's context menu.
        POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ClientToScreen(hwnd, &p);
        // The position is in screen coordinates, cut to 16 bits a side; GET_X_LPARAM reads them
        // back signed, so points left of or above the main screen survive. wParam keeps the
        // clicked window while the message goes up to its parents.
        send(hwnd, WM_CONTEXTMENU, hwnd, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        return 0;
    }
    case WM_KEYDOWN:
        // F1 asks the window with the focus for help (WM_HELP), which goes
        // up to the parents that do not answer it.
        if (wp == VK_F1) {
            HELPINFO hi{};
            hi.cbSize = sizeof hi;
            hi.iContextType = HELPINFO_WINDOW;
            hi.iCtrlId = GetDlgCtrlID(hwnd);
            hi.hItemHandle = hwnd;
            GetCursorPos(&hi.MousePos);
            // Sent and not posted, because `hi` lives on this stack frame and must outlast the
            // handling.
            send(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
        }
        return 0;
    case WM_HELP: {
        HWND parent = 0;
        {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (w && (w->style & WS_CHILD)) parent = w->parent;
        }
        // The parent's own default handling does the same, so an unanswered request climbs until a
        // window without WS_CHILD is reached.
        if (parent) return send(parent, WM_HELP, wp, lp);
        return 0;
    }
    default: break;
    }
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
        // The default colours come from the paint backend; without one the answer is 0, which
        // callers such as DefDlgProcA take as no brush.
        if (auto cc = paint_backend().ctl_color) return cc(msg, static_cast<HDC>(wp), static_cast<HWND>(lp));
        return 0;
    }
    return 0;
}

}  // namespace win::wm

using namespace win::wm;

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A 16-bit caller's parameters are unpacked here once, so def_proc deals with a single layout.
    if (SK_CALLER_BITS() == 16) {
        auto p = win::pack::from16(hwnd, msg, wp, lp);
        return def_proc(hwnd, p.msg, p.wp, p.lp);
    }
    return def_proc(hwnd, msg, wp, lp);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC real;
    {
        Lock lock(mutex());
        // The value passed in is turned into the procedure to call under the lock, which is
        // released before the call so that other threads are not held up while it runs.
        real = proc_from_value(reinterpret_cast<LONG_PTR>(proc));
    }
    if (SK_CALLER_BITS() == 16) {
        // Caller and procedure may differ in packing: the parameters are unpacked for the caller
        // here, and call_proc packs them again if the procedure is 16-bit.
        auto p = win::pack::from16(hwnd, msg, wp, lp);
        return call_proc(real, hwnd, p.msg, p.wp, p.lp);
    }
    return call_proc(real, hwnd, msg, wp, lp);
}
