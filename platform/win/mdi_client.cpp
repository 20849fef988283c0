// The MDI client window and the MDI default procedures (mdi.h).
#include "mdi.h"

#include "input.h"
#include "menu.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What is known of one client window. A child's index in `children` is also its offset from
// first_id in the Window menu, so refresh_menu and DefFrameProcA must use the same list, hidden
// children included.
struct Client {
    HMENU window_menu = 0;
    UINT first_id = 0;
    std::vector<HWND> children;  // in the order they were made
    // May name a window that is already gone, hence the IsWindow tests where it is read.
    HWND active = 0;
    bool all_styles = false;
    bool separator_added = false;  // the Window menu got our separator
    // A running count, not a distance; create_child reduces it modulo the number of places that
    // fit.
    int cascade = 0;                // where the next default-placed child goes
};

// Guards the map and is not recursive. Window procedures re-enter these helpers, so nothing that
// may send a message can run while it is held.
std::mutex g_mutex;
// Built at the first call and not deleted, so the map does not depend on the order in which static
// objects are made or destroyed.
std::map<HWND, Client>& clients() {
    static auto* m = new std::map<HWND, Client>();
    return *m;
}

// A copy, so that no lock is held while messages are sent.
bool client_of(HWND client, Client* out) {
    std::lock_guard lock(g_mutex);
    auto it = clients().find(client);
    if (it == clients().end()) return false;
    *out = it->second;
    return true;
}

// Runs `f` on the stored record under the lock, so `f` may only touch the record and must not call
// another helper that locks. When the client is gone, nothing happens.
template <class F>
void update(HWND client, F f) {
    std::lock_guard lock(g_mutex);
    auto it = clients().find(client);
    if (it != clients().end()) f(it->second);
}

bool is_client(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    return clients().count(hwnd) != 0;
}

// Keeps the order of creation and drops handles whose windows no longer exist.
std::vector<HWND> live_children(const Client& c) {
    std::vector<HWND> out;
    for (HWND h : c.children)
        if (IsWindow(h)) out.push_back(h);
    return out;
}

// The offset between cascaded windows: a caption and a frame edge, so the title of the window
// beneath stays in sight.
int caption_step() { return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME); }

// The children's entries (and the separator before them) leave the
// Window menu.
void remove_entries(HWND client) {
    Client c;
    if (!client_of(client, &c) || !c.window_menu || !IsMenu(c.window_menu)) return;
    HMENU m = c.window_menu;
    // Runs from the end, since deleting an item shifts the positions of those after it.
    for (int i = GetMenuItemCount(m) - 1; i >= 0; --i) {
        UINT id = GetMenuItemID(m, i);
        if (id >= c.first_id && id < c.first_id + 0x100) DeleteMenu(m, static_cast<UINT>(i), MF_BYPOSITION);
    }
    int n = GetMenuItemCount(m);
    // With the entries gone, the client's separator is the last item. The flag keeps a separator
    // that the program itself put at the end from being deleted instead.
    if (c.separator_added && n > 0 && (GetMenuState(m, static_cast<UINT>(n - 1), MF_BYPOSITION) & MF_SEPARATOR))
        DeleteMenu(m, static_cast<UINT>(n - 1), MF_BYPOSITION);
    update(client, [](Client& s) { s.separator_added = false; });
}

// The Window menu lists the visible children after a separator, the
// active one checked.
void refresh_menu(HWND client) {
    // The list is rebuilt from nothing each time, so calling this again after any change cannot
    // double the entries.
    remove_entries(client);
    Client c;
    if (!client_of(client, &c) || !c.window_menu || !IsMenu(c.window_menu)) return;
    HMENU m = c.window_menu;
    bool added = false;
    int number = 0;
    for (HWND h : live_children(c)) {
        if (!IsWindowVisible(h)) continue;
        // The separator waits for the first visible child, so a client without one leaves no stray
        // line in the menu.
        if (!added) {
            AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
            added = true;
        }
        std::string title = win::window_text(h);
        // snprintf cuts a longer title to fit the buffer.
        char text[300];
        std::snprintf(text, sizeof text, "&%d %s", number + 1, title.c_str());
        // The id comes from the place among all children, the label from the place among the
        // visible ones. With Alpha, a hidden child and Beta, Beta reads "&2 Beta" but has the id
        // first_id + 2.
        size_t index = static_cast<size_t>(std::find(c.children.begin(), c.children.end(), h) - c.children.begin());
        AppendMenuA(m, MF_STRING | (h == c.active ? MF_CHECKED : MF_UNCHECKED),
                    c.first_id + static_cast<UINT>(index), text);
        ++number;
    }
    update(client, [&](Client& s) { s.separator_added = added; });
}

// Makes `child` the active one, or none when it is 0. The old child is told first, then the new
// one is raised, told and perhaps given the focus; the menu's check mark follows last.
void activate(HWND client, HWND child) {
    Client c;
    if (!client_of(client, &c)) return;
    HWND old = c.active && IsWindow(c.active) ? c.active : 0;
    // Also ends recursion: SetFocus below brings WM_SETFOCUS to the child, whose default procedure
    // may ask for activation again.
    if (old == child) return;
    bool was_maximized = old && IsZoomed(old);
    // Stored before any message goes out, so a handler that asks for the active child gets the new
    // one.
    update(client, [&](Client& s) { s.active = child; });
    if (old) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(old, WM_MDIACTIVATE, old, child);
    }
    if (child) {
        if (was_maximized) {
            // The old child is restored before the new one is maximised. was_maximized is set only
            // when `old` exists.
            ShowWindow(old, SW_SHOWNORMAL);
            ShowWindow(child, SW_SHOWMAXIMIZED);
        }
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
        SendMessageA(child, WM_MDIACTIVATE, old, child);
        HWND frame = GetParent(client);
        HWND focus = GetFocus();
        // The focus moves only if the frame is active or already holds it, so activating a child
        // does not take it from another window. A focus already inside the child, on one of its
        // controls say, stays put.
        if (IsWindowVisible(child) && (GetActiveWindow() == frame || (focus && IsChild(frame, focus))) &&
            !(focus && (focus == child || IsChild(child, focus))))
            SetFocus(child);
    }
    refresh_menu(client);
}

// The next (or previous) visible child after `from` in z-order.
HWND next_child(HWND client, HWND from, bool previous) {
    Client c;
    if (!client_of(client, &c)) return 0;
    std::vector<HWND> order;
    // GW_CHILD is the top of the z-order, so `order` runs from top to bottom. Windows under the
    // client that are not its MDI children are passed over.
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (std::find(c.children.begin(), c.children.end(), h) != c.children.end() && IsWindowVisible(h))
            order.push_back(h);
    if (order.empty()) return 0;
    auto it = std::find(order.begin(), order.end(), from);
    // A `from` of 0, or one that is hidden, gives the topmost child. Both directions wrap round,
    // so a lone visible child gets itself back and callers have to compare.
    if (it == order.end()) return order.front();
    if (previous) return it == order.begin() ? order.back() : *(it - 1);
    // The next window goes to the bottom, as Ctrl+F6 turns the stack.
    return it + 1 == order.end() ? order.front() : *(it + 1);
}

// Takes a child off the list and passes activation on. A second call for the same child ends at
// the lookup, which matters because WM_MDIDESTROY calls this and the WM_DESTROY that follows calls
// it again.
void forget(HWND client, HWND child) {
    Client c;
    if (!client_of(client, &c)) return;
    if (std::find(c.children.begin(), c.children.end(), child) == c.children.end()) return;
    HWND next = 0;
    if (c.active == child) {
        // Chosen before the removal, while the child still has its place in the list and the
        // z-order.
        next = next_child(client, child, false);
        if (next == child) next = 0;
    }
    update(client, [&](Client& s) {
        s.children.erase(std::remove(s.children.begin(), s.children.end(), child), s.children.end());
        // With no active child recorded, the activate call below finds no old one and does not
        // send the leaving child its messages a second time.
        if (s.active == child) s.active = 0;
    });
    if (c.active == child) {
        SendMessageA(child, WM_NCACTIVATE, FALSE, 0);
        SendMessageA(child, WM_MDIACTIVATE, child, next);
        if (next) activate(client, next);
    }
    refresh_menu(client);
}

HWND create_child(HWND client, const MDICREATESTRUCTA* mcs) {
    if (!mcs) return 0;
    Client c;
    if (!client_of(client, &c)) return 0;
    RECT area{};
    GetClientRect(client, &area);
    int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
    // A default x decides for y as well, and below a default cx decides for cy.
    if (x == CW_USEDEFAULT || x == CW_USEDEFAULT16) {
        int step = caption_step();
        // The places fill the top quarter of the client. With a height of 400 and a step of 25
        // there are 4, at 0, 25, 50 and 75, then 0 again. The inner max prevents division by zero,
        // the outer one a modulo by zero in a low client.
        int places = std::max(1, (static_cast<int>(area.bottom) / 4) / std::max(1, step));
        x = y = (c.cascade % places) * step;
        update(client, [](Client& s) { ++s.cascade; });
    }
    if (cx == CW_USEDEFAULT || cx == CW_USEDEFAULT16) {
        // A client of 640 by 480 gives 480 by 360; the lower limits serve a client that has little
        // or no size yet.
        cx = std::max(100, static_cast<int>(area.right) * 3 / 4);
        cy = std::max(60, static_cast<int>(area.bottom) * 3 / 4);
    }
    DWORD style = mcs->style | WS_CHILD | WS_CLIPSIBLINGS;
    if (!c.all_styles) style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    bool visible = (style & WS_VISIBLE) != 0;
    // The child is created hidden and shown only once it is listed, so that activation and the
    // menu already know it when it appears.
    style &= ~WS_VISIBLE;
    UINT id = c.first_id + static_cast<UINT>(c.children.size());
    HWND child = CreateWindowExA(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle, style, x, y, cx, cy, client,
                                 static_cast<HMENU>(id), mcs->hOwner,
                                 const_cast<MDICREATESTRUCTA*>(mcs));
    if (!child) return 0;
    // Until here forget ignores the child, so a creation that fails has nothing to undo in the
    // record.
    update(client, [&](Client& s) { s.children.push_back(child); });
    if (visible) {
        ShowWindow(child, SW_SHOWNORMAL);
        activate(client, child);
    }
    refresh_menu(client);
    return child;
}

// Cascade: the visible children that are not minimised, each a caption
// lower and further right, the active one last (on top).
void cascade(HWND client) {
    Client c;
    if (!client_of(client, &c)) return;
    RECT area{};
    GetClientRect(client, &area);
    std::vector<HWND> list;
    for (HWND h : live_children(c))
        if (IsWindowVisible(h) && !IsIconic(h) && h != c.active) list.push_back(h);
    // Placed last because each window goes to the top in turn, which leaves the active one above
    // the rest.
    if (c.active && IsWindowVisible(c.active) && !IsIconic(c.active)) list.push_back(c.active);
    int step = caption_step();
    int cx = std::max(100, static_cast<int>(area.right) * 3 / 4);
    int cy = std::max(60, static_cast<int>(area.bottom) * 3 / 4);
    int n = 0;
    for (HWND h : list) {
        // Restored first, so the position and size set next apply to a normal window and not a
        // maximised one.
        if (IsZoomed(h)) ShowWindow(h, SW_SHOWNORMAL);
        SetWindowPos(h, HWND_TOP, n * step, n * step, cx, cy, SWP_NOACTIVATE);
        ++n;
    }
}

void tile(HWND client, WPARAM how) {
    Client c;
    if (!client_of(client, &c)) return;
    RECT area{};
    GetClientRect(client, &area);
    std::vector<HWND> list;
    for (HWND h : live_children(c))
        if (IsWindowVisible(h) && !IsIconic(h) && !((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(h)))
            list.push_back(h);
    if (list.empty()) return;
    int n = static_cast<int>(list.size());
    int lines = 1;
    while (lines * lines < n) ++lines;  // the square root, rounded up
    // Vertical tiling puts the windows side by side in columns.
    bool columns = (how & MDITILE_HORIZONTAL) == 0;
    // Windows per line, rounded up. Five windows give 3 lines of up to 2, filled 2, 2 and 1; the
    // last line shares its full length among fewer windows.
    int per = (n + lines - 1) / lines;
    int i = 0;
    for (int line = 0; line < lines && i < n; ++line) {
        int here = std::min(per, n - i);
        for (int k = 0; k < here; ++k, ++i) {
            HWND h = list[static_cast<size_t>(i)];
            if (IsZoomed(h)) ShowWindow(h, SW_SHOWNORMAL);
            int x, y, w, hgt;
            // `line` counts columns here and rows in the other branch, with `k` running across it.
            // Two windows make 2 lines of 1, so vertical tiling gives each half the width and the
            // full height.
            if (columns) {
                w = area.right / lines;
                x = line * w;
                hgt = area.bottom / here;
                y = k * hgt;
            } else {
                hgt = area.bottom / lines;
                y = line * hgt;
                w = area.right / here;
                x = k * w;
            }
            SetWindowPos(h, 0, x, y, w, hgt, SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// Keeps the client's record from WM_CREATE to WM_NCDESTROY and turns the WM_MDI messages into
// calls of the helpers above. Messages not answered here go on to DefWindowProcA.
LRESULT CALLBACK client_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        Client c;
        // Without a CLIENTCREATESTRUCT the client works with no Window menu, and its ids start at
        // 0.
        if (auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
            c.window_menu = ccs->hWindowMenu;
            c.first_id = ccs->idFirstChild;
        }
        c.all_styles = (static_cast<DWORD>(cs->style) & MDIS_ALLCHILDSTYLES) != 0;
        std::lock_guard lock(g_mutex);
        clients()[hwnd] = c;
        return 0;
    }
    case WM_MDICREATE: return static_cast<LRESULT>(create_child(hwnd, reinterpret_cast<MDICREATESTRUCTA*>(lp)));
    case WM_MDIDESTROY: {
        auto child = static_cast<HWND>(wp);
        // Runs before the window is destroyed, so the child can still receive its deactivation
        // messages and its successor is found by z-order.
        forget(hwnd, child);
        DestroyWindow(child);
        return 0;
    }
    case WM_MDIACTIVATE: activate(hwnd, static_cast<HWND>(wp)); return 0;
    case WM_MDIGETACTIVE: {
        Client c;
        if (!client_of(hwnd, &c)) return 0;
        HWND a = c.active && IsWindow(c.active) ? c.active : 0;
        // The caller may pass 0 when it does not want to know whether the child is maximised.
        if (lp) *reinterpret_cast<BOOL*>(lp) = a && IsZoomed(a);
        return static_cast<LRESULT>(a);
    }
    case WM_MDINEXT: {
        Client c;
        if (!client_of(hwnd, &c)) return 0;
        HWND from = wp ? static_cast<HWND>(wp) : c.active;
        HWND next = next_child(hwnd, from, lp != 0);
        if (next && next != from) {
            // Going forward, the old child sinks to the bottom. With A, B, C from the top this
            // gives B, C, A and then C, A, B; if A stayed just below B, the next step would return
            // to A and C would not be reached. Going back needs no such step, as the bottom child
            // is raised each time.
            if (!lp && from) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            activate(hwnd, next);
        }
        return 0;
    }
    case WM_MDIMAXIMIZE: ShowWindow(static_cast<HWND>(wp), SW_SHOWMAXIMIZED); return 0;
    case WM_MDIRESTORE: ShowWindow(static_cast<HWND>(wp), SW_RESTORE); return 0;
    case WM_MDICASCADE: cascade(hwnd); return TRUE;
    case WM_MDITILE: tile(hwnd, wp); return TRUE;
    case WM_MDIICONARRANGE: ArrangeIconicWindows(hwnd); return 0;
    case WM_MDISETMENU: {
        HWND frame = GetParent(hwnd);
        HMENU old = GetMenu(frame);
        auto menu = static_cast<HMENU>(wp);
        auto window_menu = static_cast<HMENU>(lp);
        if (window_menu) {
            // The children's entries move from the old Window menu to the new one.
            remove_entries(hwnd);
            // remove_entries reads the stored menu, so the new handle goes in only after it;
            // otherwise the old menu would keep the entries.
            update(hwnd, [&](Client& s) { s.window_menu = window_menu; });
        }
        // A menu of 0 leaves the frame's menu as it is, so a caller can replace the Window menu
        // alone.
        if (menu && menu != old) SetMenu(frame, menu);
        refresh_menu(hwnd);
        return static_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU: refresh_menu(hwnd); return static_cast<LRESULT>(GetMenu(GetParent(hwnd)));
    case WM_SIZE: {
        Client c;
        // A maximised child has to keep filling the client when the client changes size.
        if (client_of(hwnd, &c) && c.active && IsZoomed(c.active))
            SetWindowPos(c.active, 0, 0, 0, LOWORD(lp), HIWORD(lp), SWP_NOZORDER | SWP_NOACTIVATE);
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    case WM_SETFOCUS: {
        Client c;
        if (client_of(hwnd, &c) && c.active && IsWindow(c.active) && IsWindowVisible(c.active)) SetFocus(c.active);
        return 0;
    }
    // The last message a window gets, so children destroyed along with the client still find its
    // record in their own WM_DESTROY. The lock is released at the end of this block, before the
    // default procedure runs.
    case WM_NCDESTROY: {
        std::lock_guard lock(g_mutex);
        clients().erase(hwnd);
        break;
    }
    default: break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// The class is there from the library's start, as Windows' own is.
const bool g_registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = client_proc;
    wc.hbrBackground = 12 + 1;  // COLOR_APPWORKSPACE + 1
    wc.lpszClassName = "MDIClient";
    return win::register_system_class(&wc) != 0;
}();

}  // namespace

// The client may be 0, as it is while the frame is being created; everything then goes to
// DefWindowProcA.
LRESULT DefFrameProcA(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
    if (client && is_client(client)) {
        switch (msg) {
        case WM_COMMAND: {
            Client c;
            UINT id = LOWORD(wp);
            // lp is 0 for a menu command and holds the window handle for a control's notification.
            // An id outside the children's range is left to the default procedure.
            if (lp == 0 && client_of(client, &c) && id >= c.first_id && id < c.first_id + c.children.size()) {
                HWND child = c.children[id - c.first_id];
                if (IsWindow(child)) {
                    // Restored first, since activation alone would leave the child minimised.
                    if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
                    activate(client, child);
                }
                return 0;
            }
            break;
        }
        case WM_SIZE:
            MoveWindow(client, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
            return 0;
        case WM_SETFOCUS: SetFocus(client); return 0;
        case WM_NCACTIVATE: {
            Client c;
            // The active child's caption follows the frame's; the break then lets the frame's own
            // caption be drawn as well.
            if (client_of(client, &c) && c.active && IsWindow(c.active)) SendMessageA(c.active, WM_NCACTIVATE, wp, 0);
            break;
        }
        default: break;
        }
    }
    return DefWindowProcA(frame, msg, wp, lp);
}

// Sends what concerns the whole set of children through the client, so that its record stays in
// step with the windows. A window whose parent is no MDI client gets plain default handling.
LRESULT DefMDIChildProcA(HWND child, UINT msg, WPARAM wp, LPARAM lp) {
    HWND client = GetParent(child);
    if (!is_client(client)) return DefWindowProcA(child, msg, wp, lp);
    switch (msg) {
    case WM_SETFOCUS:
    case WM_CHILDACTIVATE: {
        Client c;
        if (client_of(client, &c) && c.active != child) activate(client, child);
        // WM_CHILDACTIVATE is finished here, while WM_SETFOCUS still needs its default handling.
        if (msg == WM_CHILDACTIVATE) return 0;
        break;
    }
    case WM_MOUSEACTIVATE: {
        Client c;
        if (client_of(client, &c) && c.active != child) activate(client, child);
        break;
    }
    case WM_CLOSE: SendMessageA(client, WM_MDIDESTROY, child, 0); return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off
        // before comparing. SC_CLOSE is not caught: the default procedure turns it into WM_CLOSE,
        // handled above.
        switch (wp & 0xFFF0) {
        case SC_MAXIMIZE: SendMessageA(client, WM_MDIMAXIMIZE, child, 0); return 0;
        case SC_RESTORE: SendMessageA(client, WM_MDIRESTORE, child, 0); return 0;
        case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, child, 0); return 0;
        case SC_PREVWINDOW: SendMessageA(client, WM_MDINEXT, child, 1); return 0;
        default: break;
        }
        break;
    // Catches a child destroyed directly by DestroyWindow. After WM_MDIDESTROY the child is
    // already off the list and this does nothing.
    case WM_DESTROY: forget(client, child); break;
    default: break;
    }
    return DefWindowProcA(child, msg, wp, lp);
}

// To be called from the message loop before dispatching; TRUE means the key was used and the
// message is done with.
BOOL TranslateMDISysAccel(HWND client, LPMSG msg) {
    if (!msg || !is_client(client) || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    // The high bit of GetKeyState says that the key is down.
    if (!(GetKeyState(static_cast<int>(VK_CONTROL)) & 0x8000)) return FALSE;
    Client c;
    if (!client_of(client, &c) || !c.active || !IsWindow(c.active)) return FALSE;
    if (msg->wParam == VK_F4) {
        // Sent to the child and not to the client, so the child's own procedure can ask the user
        // or refuse to close.
        SendMessageA(c.active, WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    if (msg->wParam == VK_F6) {
        // A wParam of 0 starts from the active child; an lParam of 1 asks for the previous one.
        SendMessageA(client, WM_MDINEXT, 0, (GetKeyState(0x10) & 0x8000) ? 1 : 0);
        return TRUE;
    }
    return FALSE;
}

// Lines up the visible minimised children from the bottom left, row above row, and returns the
// height of an icon's row, or 0 when there is none.
UINT ArrangeIconicWindows(HWND parent) {
    RECT area{};
    GetClientRect(parent, &area);
    int w = GetSystemMetrics(SM_CXMINIMIZED), h = GetSystemMetrics(SM_CYMINIMIZED);
    if (w <= 0) w = 160;
    if (h <= 0) h = 24;
    int x = 0, y = area.bottom - h;
    UINT n = 0;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsIconic(c) || !IsWindowVisible(c)) continue;
        // In a parent 500 wide, icons of 160 stand at 0, 160 and 320, and the fourth starts a new
        // row. The test of x keeps a parent narrower than one icon from leaving its first row
        // empty.
        if (x + w > area.right && x > 0) {
            x = 0;
            y -= h;
        }
        SetWindowPos(c, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        x += w;
        ++n;
    }
    return n ? static_cast<UINT>(h) : 0;
}

std::size_t win::mdi_child_count(HWND client) {
    Client c;
    return client_of(client, &c) ? live_children(c).size() : 0;
}
