// Where windows are: moving, sizing, showing, hiding, minimising,
// maximising and ordering them, with the messages that go with it.
#include "journal.h"
#include "last_error.h"
#include "system_metrics.h"
#include "window_dc.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <algorithm>

namespace win {

// Gives the width of the frame parts on each side. Only one border kind counts, the thick frame
// before the dialog frame before the thin border; caption, menu bar, client edge and scroll bars
// are then added on top. WS_CAPTION contains the WS_DLGFRAME bit, so a captioned window without a
// thick frame gets the dialog frame's width.
RECT nonclient_insets(DWORD style, DWORD ex_style, bool menu_bar) {
    int b = 0;
    if (style & WS_THICKFRAME) b = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (ex_style & WS_EX_DLGMODALFRAME)) b = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER) b = GetSystemMetrics(SM_CXBORDER);
    RECT r{b, b, b, b};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. Testing for a nonzero result
    // would give a caption to a window that has only a border.
    if ((style & WS_CAPTION) == WS_CAPTION) r.top += GetSystemMetrics(SM_CYCAPTION);
    if (menu_bar) r.top += GetSystemMetrics(SM_CYMENU);
    if (ex_style & WS_EX_CLIENTEDGE) {
        r.left += 2;
        r.top += 2;
        r.right += 2;
        r.bottom += 2;
    }
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

}  // namespace win

namespace win::wm {
namespace {

// Call it with the lock held and use the pointer only while the lock lasts: another thread or a
// window procedure may destroy the window afterwards.
Window* get_checked(HWND hwnd) {
    Window* w = get(hwnd);
    if (!w) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Where the n-th minimised top-level window lies: a row along the bottom.
RECT icon_rect(int n) {
    // Rows fill from left to right and stack upwards. With a screen 640 wide and icons 160 wide
    // there are 4 columns, so n = 5 lands at x = 160 in the second row from the bottom. The
    // minimum of one column keeps the modulo from dividing by zero on a screen narrower than one
    // icon.
    int w = GetSystemMetrics(SM_CXMINIMIZED), h = GetSystemMetrics(SM_CYMINIMIZED);
    int cols = std::max(1, GetSystemMetrics(SM_CXSCREEN) / w);
    int x = (n % cols) * w, y = GetSystemMetrics(SM_CYSCREEN) - h * (1 + n / cols);
    return RECT{x, y, x + w, y + h};
}

// Counts the other minimised top-level windows. The window itself is left out because its callers
// set WS_MINIMIZE before they ask for a place.
int minimized_index(HWND hwnd) {
    int n = 0;
    for (auto& w : state().windows)
        if (w && w->hwnd != hwnd && w->parent == kDesktop && (w->style & WS_MINIMIZE)) ++n;
    return n;
}

}  // namespace

// Asks the window procedure for the client area and stores the answer. The lock is released during
// the call, since the procedure may call back into the window functions or destroy the window,
// which is why the window is looked up a second time.
void recalc_client(HWND hwnd) {
    WNDPROC proc;
    NCCALCSIZE_PARAMS p{};
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return;
        proc = w->proc;
        p.rgrc[0] = w->rect;
    }
    // With wParam FALSE the message carries a plain RECT: the whole window goes in and the client
    // area comes back in the same place.
    call_proc(proc, hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p.rgrc[0]));
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w) return;
    RECT c = p.rgrc[0];
    // Whatever the procedure answers, the client area stays inside the window and is not inverted.
    // For a window from 0 to 100 and an answer of left 120, right 90, left becomes 100 and right
    // is then held between 100 and 100, giving width zero. The order matters, as right is limited
    // by the corrected left.
    c.left = std::clamp(c.left, w->rect.left, w->rect.right);
    c.right = std::clamp(c.right, c.left, w->rect.right);
    c.top = std::clamp(c.top, w->rect.top, w->rect.bottom);
    c.bottom = std::clamp(c.bottom, c.top, w->rect.bottom);
    w->client = c;
}

// Sends WM_SIZE and WM_MOVE only when the client area differs from what was last reported. The new
// values are recorded under the lock before anything is sent, so a handler that comes back here
// does not cause the same report again.
void send_size_move(HWND hwnd) {
    WNDPROC proc;
    SIZE size;
    POINT origin;
    bool resized, moved;
    WPARAM kind;
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return;
        proc = w->proc;
        size = SIZE{w->client.right - w->client.left, w->client.bottom - w->client.top};
        origin = POINT{w->client.left, w->client.top};
        resized = size.cx != w->sent_size.cx || size.cy != w->sent_size.cy;
        moved = origin.x != w->sent_origin.x || origin.y != w->sent_origin.y;
        kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        if (kind == SIZE_MINIMIZED) size = SIZE{0, 0};
        // Records the real client size even when the message will say 0 by 0 for a minimised
        // window, so the next comparison is again between real sizes.
        w->sent_size = SIZE{w->client.right - w->client.left, w->client.bottom - w->client.top};
        w->sent_origin = origin;
    }
    // Each coordinate is cut to its low 16 bits; an origin of -4 travels as 0xFFFC and must be
    // read back as a signed short.
    if (resized) call_proc(proc, hwnd, WM_SIZE, kind, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
    if (moved) call_proc(proc, hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
}

// Works in stages: WM_WINDOWPOSCHANGING may alter the proposed place, then the new state is stored
// under the lock, the client area is recalculated, uncovered areas are invalidated, and last come
// the notices, WM_WINDOWPOSCHANGED and activation. The lock is released between stages, so each
// one looks the window up again; false means the handle was invalid or the window vanished on the
// way.
bool set_window_pos(HWND hwnd, HWND after, int x, int y, int cx, int cy, unsigned flags) {
    WINDOWPOS pos{hwnd, after, x, y, cx, cy, flags};
    WNDPROC proc;
    {
        Lock lock(mutex());
        Window* w = get_checked(hwnd);
        if (!w) return false;
        proc = w->proc;
        // Fills in the current values for whatever the caller leaves alone, so the handler sees
        // real coordinates and the rectangle built later keeps the old position or size.
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = w->rect.right - w->rect.left;
            pos.cy = w->rect.bottom - w->rect.top;
        }
    }
    if (!(flags & SWP_NOSENDCHANGING))
        call_proc(proc, hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool showing = false, hiding = false, top_level = false;
    RECT old_rect{}, new_rect{};
    HWND parent = 0;
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return false;
        top_level = w->parent == kDesktop;
        parent = w->parent;
        old_rect = w->rect;
        bool was_visible = w->style & WS_VISIBLE;
        // A negative size would turn the rectangle inside out and break the clamping in
        // recalc_client, which needs left <= right and top <= bottom.
        if (pos.cx < 0) pos.cx = 0;
        if (pos.cy < 0) pos.cy = 0;
        new_rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
        bool moved = new_rect.left != old_rect.left || new_rect.top != old_rect.top;
        bool sized = (new_rect.right - new_rect.left) != (old_rect.right - old_rect.left) ||
                     (new_rect.bottom - new_rect.top) != (old_rect.bottom - old_rect.top);
        // From here pos.flags tells what really changed, not what was asked for. A call that names
        // the current place and size ends with both bits set and so causes no moved or resized
        // notice.
        if (!moved) pos.flags |= SWP_NOMOVE;
        if (!sized) pos.flags |= SWP_NOSIZE;
        LONG dx = new_rect.left - old_rect.left, dy = new_rect.top - old_rect.top;
        w->rect = new_rect;
        // The client rectangle uses the same coordinates as the window rectangle, so it has to
        // travel with it even when no WM_NCCALCSIZE follows.
        w->client = rect_offset(w->client, dx, dy);
        // Only a normal window updates its restore place. Whoever minimises or maximises must
        // therefore set the style bit before calling here, or the icon's or maximised rectangle
        // would be stored as the place to return to.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal_rect = new_rect;
        if ((flags & SWP_SHOWWINDOW) && !was_visible) {
            w->style |= WS_VISIBLE;
            showing = true;
        }
        if ((flags & SWP_HIDEWINDOW) && was_visible) {
            w->style &= ~WS_VISIBLE;
            hiding = true;
        }
        // The parent's child list is the z-order, topmost first. The window is removed before it
        // is inserted so that it appears once: moving C behind A in A, B, C gives A, C, B.
        if (!(flags & SWP_NOZORDER)) {
            Window* p = get_or_desktop(w->parent);
            if (p) {
                auto& c = p->children;
                c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
                if (after == HWND_BOTTOM) c.push_back(hwnd);
                else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || !get(after))
                    c.insert(c.begin(), hwnd);
                else {
                    // A window that exists but is no sibling is not found in this list; the moved
                    // window then goes to the bottom.
                    auto it = std::find(c.begin(), c.end(), after);
                    c.insert(it == c.end() ? c.end() : it + 1, hwnd);
                }
            }
        }
        if (sized || (flags & SWP_FRAMECHANGED)) w->nc_dirty = true;
    }
    // SWP_FRAMECHANGED forces the recalculation without a new size, because changed style bits can
    // alter the frame and with it the client area.
    if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        RECT old_client;
        {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (!w) return false;
            old_client = w->client;
        }
        recalc_client(hwnd);
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return false;
        LONG ow = old_client.right - old_client.left, oh = old_client.bottom - old_client.top;
        LONG nw = w->client.right - w->client.left, nh = w->client.bottom - w->client.top;
        UINT cs = w->cls ? w->cls->style : 0;
        // Classes with CS_HREDRAW or CS_VREDRAW draw everything again when that dimension of the
        // client area changes; for the rest the old contents stay valid.
        if ((ow != nw && (cs & CS_HREDRAW)) || (oh != nh && (cs & CS_VREDRAW)) || (flags & SWP_FRAMECHANGED)) {
            invalidate_locked(*w, nullptr, true, false);
        } else {
            // Only what the growth uncovered needs drawing.
            if (nw > ow) {
                // Strips are in client coordinates. Growing from 100 by 50 to 120 by 60
                // invalidates x 100 to 120 over the full new height, and below y 50 to 60 over the
                // full new width.
                RECT r{ow, 0, nw, nh};
                invalidate_locked(*w, &r, true, false);
            }
            if (nh > oh) {
                RECT r{0, oh, nw, nh};
                invalidate_locked(*w, &r, true, false);
            }
        }
    }
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return false;
        if (showing) {
            w->nc_dirty = true;
            invalidate_locked(*w, nullptr, true, true);
            journal_add("show " + describe_locked(*w));
        }
        if (hiding) journal_add("hide " + describe_locked(*w));
    }
    // What the window uncovered in its parent is drawn again.
    if (hiding) expose(parent, old_rect);
    else if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) {
        // Old place minus new place is what the parent must draw again. A window 100 wide that
        // moves 30 to the right uncovers a strip 30 wide at its old left edge. Both rectangles
        // count from the parent's client area.
        Region left(old_rect);
        left.subtract(new_rect);
        for (const RECT& r : left.rects()) expose(parent, r);
        if (!(pos.flags & SWP_NOMOVE)) {
            Lock lock(mutex());
            if (Window* w = get(hwnd)) invalidate_locked(*w, nullptr, true, true);
        }
    }
    if (!(pos.flags & SWP_NOSIZE)) changed(hwnd, WindowChange::resized);
    if (!(pos.flags & SWP_NOMOVE)) changed(hwnd, WindowChange::moved);
    if (showing) changed(hwnd, WindowChange::shown);
    if (hiding) changed(hwnd, WindowChange::hidden);
    call_proc(proc, hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // A window that was already visible does not get here with showing set, so ShowWindow
    // activates that one itself.
    if (showing && top_level && !(flags & SWP_NOACTIVATE)) activate(hwnd, WA_ACTIVE);
    if (hiding) {
        focus_leaving(hwnd);
        // The lock is needed to read the active window but is given up before the activation
        // passes on, just as activate above is called without it.
        Lock lock(mutex());
        if (state().active == hwnd) {
            lock.unlock();
            activate_other_than(hwnd);
        }
    }
    return true;
}

// Minimises without sending WM_SHOWWINDOW, touching WS_VISIBLE or activating anything. The style
// bit is set before the move so that set_window_pos leaves the saved normal_rect alone.
void minimize_hidden(HWND hwnd) {
    RECT target{};
    {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return;
        w->normal_rect = w->rect;
        w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        w->show_state = SW_SHOWMINIMIZED;
        // A child is put at its parent's client origin in a fixed size; only top-level windows
        // share the row of icons.
        target = (w->style & WS_CHILD) ? RECT{0, 0, 160, 24} : icon_rect(minimized_index(hwnd));
    }
    set_window_pos(hwnd, 0, target.left, target.top, target.right - target.left, target.bottom - target.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    send_size_move(hwnd);
}

}  // namespace win::wm

using namespace win::wm;

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
    return set_window_pos(hwnd, after, x, y, cx, cy, flags) ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Takes a snapshot of the state, lets the switch choose a target rectangle and whether to
// activate, and then runs one common path through set_window_pos. The result is whether the window
// was visible before, not whether the call succeeded; an invalid handle also gives FALSE.
BOOL ShowWindow(HWND hwnd, int cmd) {
    WNDPROC proc;
    bool visible, minimized, maximized, child;
    RECT normal;
    {
        Lock lock(mutex());
        Window* w = get_checked(hwnd);
        if (!w) return FALSE;
        proc = w->proc;
        visible = w->style & WS_VISIBLE;
        minimized = w->style & WS_MINIMIZE;
        maximized = w->style & WS_MAXIMIZE;
        child = w->style & WS_CHILD;
        normal = w->normal_rect;
    }
    UINT swp = SWP_NOZORDER;
    RECT target{};
    bool place = false;
    int new_state = -1;
    bool activate_it = false;
    switch (cmd) {
    case SW_HIDE:
        // Hiding a hidden window sends no messages at all.
        if (!visible) return FALSE;
        call_proc(proc, hwnd, WM_SHOWWINDOW, FALSE, 0);
        set_window_pos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (!minimized) {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (!w) return FALSE;
            // The restore place is saved only when coming from the normal state. A maximised
            // window keeps the one saved earlier, since its present rectangle is not where it
            // should return to.
            if (!maximized) w->normal_rect = w->rect;
            w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
            w->show_state = SW_SHOWMINIMIZED;
            target = child ? RECT{0, 0, 160, 24} : icon_rect(minimized_index(hwnd));
            place = true;
        }
        new_state = SW_SHOWMINIMIZED;
        // SW_MINIMIZE and SW_SHOWMINNOACTIVE do not activate; for SW_MINIMIZE the end of the
        // function also hands the activation to another window.
        activate_it = cmd == SW_SHOWMINIMIZED;
        break;
    case SW_SHOWMAXIMIZED: {
        Lock lock(mutex());
        Window* w = get(hwnd);
        if (!w) return FALSE;
        if (!maximized) {
            if (!minimized) w->normal_rect = w->rect;
            w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
            w->show_state = SW_SHOWMAXIMIZED;
            // The frame lies just outside the parent's client area.
            RECT in = win::nonclient_insets(w->style, w->ex_style, false);
            Window* p = get_or_desktop(w->parent);
            LONG pw = p->client.right - p->client.left, ph = p->client.bottom - p->client.top;
            // The left inset serves all four sides because the top one also counts the caption.
            // With an inset of 4 and a parent client area of 640 by 480 the window runs from -4,
            // -4 to 644, 484, so its frame falls just outside.
            target = RECT{-in.left, -in.left, pw + in.left, ph + in.left};
            place = true;
        }
        new_state = SW_SHOWMAXIMIZED;
        activate_it = true;
        break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        // Both bits are cleared, so a minimised window returns to its normal rectangle even if it
        // was maximised before that.
        if (minimized || maximized) {
            Lock lock(mutex());
            Window* w = get(hwnd);
            if (!w) return FALSE;
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            w->show_state = SW_SHOWNORMAL;
            target = normal;
            place = true;
        }
        new_state = SW_SHOWNORMAL;
        activate_it = true;
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
        activate_it = false;
        break;
    case SW_SHOW:
    default:
        activate_it = true;
        break;
    }
    (void)new_state;
    if (visible && !place) {
        // Already shown where it should be: at most it becomes active.
        if (activate_it && !child) activate(hwnd, WA_ACTIVE);
        return TRUE;
    }
    // WM_SHOWWINDOW announces a change of visibility, so a visible window that is only minimised,
    // maximised or restored does not get it.
    if (!visible) call_proc(proc, hwnd, WM_SHOWWINDOW, TRUE, 0);
    swp |= SWP_SHOWWINDOW;
    if (!activate_it || child) swp |= SWP_NOACTIVATE;
    if (place) {
        // The style bits were changed directly above, so the frame must be recalculated even if
        // the rectangle happens to stay the same.
        swp |= SWP_FRAMECHANGED;
        set_window_pos(hwnd, 0, target.left, target.top, target.right - target.left, target.bottom - target.top, swp);
    } else {
        set_window_pos(hwnd, 0, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE);
    }
    // set_window_pos activates only a window it has just made visible; one that was visible and
    // only changed its place is activated here.
    if (activate_it && !child && visible) activate(hwnd, WA_ACTIVE);
    // If a handler has already reported the size and position during the move, the record kept by
    // send_size_move makes this call send nothing.
    send_size_move(hwnd);
    if ((cmd == SW_MINIMIZE) && !child) {
        Lock lock(mutex());
        if (state().active == hwnd) {
            lock.unlock();
            activate_other_than(hwnd);
        }
    }
    return visible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w && visible_on_screen(*w);
}

BOOL IsIconic(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

// The comma drops ShowWindow's result, which is the earlier visibility, and answers instead
// whether the handle is still valid afterwards.
BOOL CloseWindow(HWND hwnd) { return ShowWindow(hwnd, SW_MINIMIZE), IsWindow(hwnd); }
BOOL OpenIcon(HWND hwnd) { return ShowWindow(hwnd, SW_SHOWNORMAL), IsWindow(hwnd); }

// Returns whether the window was disabled before the call, so FALSE can mean both an enabled
// window and an invalid handle.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    WNDPROC proc;
    bool was_disabled;
    {
        Lock lock(mutex());
        Window* w = get_checked(hwnd);
        if (!w) return FALSE;
        was_disabled = w->style & WS_DISABLED;
        // The window is already in the wanted state, so no journal entry and no WM_ENABLE follow.
        // The negation also turns any nonzero BOOL into a proper bool before the comparison.
        if (was_disabled == !enable) return was_disabled;
        if (enable) w->style &= ~WS_DISABLED;
        else w->style |= WS_DISABLED;
        w->nc_dirty = true;
        proc = w->proc;
        win::journal_add(std::string(enable ? "enable " : "disable ") + describe_locked(*w));
    }
    // A disabled window must not keep the focus or the mouse capture; both are given up before it
    // hears of the change through WM_ENABLE.
    if (!enable) {
        focus_leaving(hwnd);
        Lock lock(mutex());
        if (state().capture == hwnd) state().capture = 0;
    }
    call_proc(proc, hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Lock lock(mutex());
    Window* w = get(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    Lock lock(mutex());
    Window* w = get_or_desktop(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = w->rect;
    // A child's rectangle counts from its parent's client area. With left = 10 and the parent's
    // client origin at x = 24 on the screen, the result is 34.
    if (Window* p = get(w->parent)) {
        POINT o = client_origin_on_screen(*p);
        *rect = win::rect_offset(*rect, o.x, o.y);
    }
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    Lock lock(mutex());
    Window* w = get_or_desktop(hwnd);
    if (!w || !rect) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
    return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
    Lock lock(mutex());
    Window* w = get_checked(hwnd);
    if (!w || !p) return FALSE;
    p->length = sizeof *p;
    p->flags = 0;
    // Hidden comes first: a hidden window reports SW_HIDE even while it is minimised or maximised.
    p->showCmd = !(w->style & WS_VISIBLE)      ? SW_HIDE
                 : (w->style & WS_MINIMIZE)    ? SW_SHOWMINIMIZED
                 : (w->style & WS_MAXIMIZE)    ? SW_SHOWMAXIMIZED
                                               : SW_SHOWNORMAL;
    p->ptMinPosition = POINT{-1, -1};
    p->ptMaxPosition = POINT{-1, -1};
    p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normal_rect : w->rect;
    return TRUE;
}

// Uses only rcNormalPosition and showCmd. A normal window moves at once; a minimised or maximised
// one just stores the rectangle, which ShowWindow then picks up when the command restores it.
// Storing must therefore come before ShowWindow.
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
    if (!p) return FALSE;
    bool normal;
    {
        Lock lock(mutex());
        Window* w = get_checked(hwnd);
        if (!w) return FALSE;
        w->normal_rect = p->rcNormalPosition;
        normal = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
    }
    if (normal) {
        const RECT& r = p->rcNormalPosition;
        SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, static_cast<int>(p->showCmd));
    return TRUE;
}

// Grows a client rectangle to the window rectangle around it, leaving room for scroll bars to the
// caller. With a frame of 4 and a caption of 19, a client area of 0, 0, 200, 100 becomes -4, -23,
// 204, 104.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD ex_style) {
    if (!rect) return FALSE;
    RECT in = win::nonclient_insets(style & ~(WS_VSCROLL | WS_HSCROLL), ex_style, menu);
    rect->left -= in.left;
    rect->top -= in.top;
    rect->right += in.right;
    rect->bottom += in.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }
