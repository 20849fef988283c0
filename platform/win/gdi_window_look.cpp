/*
 * Gathers what the frame painter needs to know of a window and paints the window's non-client area
 * with it. paint_window_frame calls frame_of, which reads geometry, title, menu and scroll bars
 * from the window manager, and hands the result to the painter with the client area clipped out.
 * Scroll bar values come through one process-wide callback, and without one the bars keep their
 * default state.
 */
#include "gdi_window_look.h"

#include "gdi_dc.h"
#include "input.h"
#include "menu.h"
#include "menu_loop.h"
#include "window.h"
#include "window_dc.h"

#include <atomic>

namespace gdi {
namespace {

std::atomic<ScrollStateSource> g_scroll_source{nullptr};

look::ScrollBar scroll_state(HWND hwnd, bool vertical) {
    look::ScrollBar bar;
    // Loaded once into a local, so the pointer tested is the pointer called even if another thread
    // sets a new source meanwhile.
    if (ScrollStateSource s = g_scroll_source.load()) s(hwnd, vertical, &bar);
    return bar;
}

}  // namespace

void set_scroll_state_source(ScrollStateSource source) { g_scroll_source.store(source); }

std::vector<look::MenuItem> menu_items_of(HMENU menu) {
    std::vector<look::MenuItem> items;
    int n = menu ? GetMenuItemCount(menu) : 0;
    for (int i = 0; i < n; ++i) {
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Without the mask below, the item count would be read as flags: a popup of 8 items has
        // 0x0800 there, which is MF_SEPARATOR.
        bool popup = GetSubMenu(menu, i) != 0;
        // A popup's state holds its number of items in the high byte.
        if (popup) state &= 0xFF;
        look::MenuItem it;
        it.text = text;
        it.separator = (state & MF_SEPARATOR) != 0;
        it.grayed = (state & (MF_GRAYED | MF_DISABLED)) != 0;
        it.checked = (state & MF_CHECKED) != 0;
        it.popup = popup;
        it.bitmap_or_owner_draw = (state & (MF_BITMAP | MF_OWNERDRAW)) != 0;
        items.push_back(it);
    }
    return items;
}

look::Frame frame_of(HWND hwnd) {
    look::Frame f;
    win::WindowGeometry g;
    if (!win::window_geometry(hwnd, &g)) return f;
    f.size = SIZE{g.window.right - g.window.left, g.window.bottom - g.window.top};
    f.style = g.style;
    f.ex_style = g.ex_style;
    f.child = (g.style & WS_CHILD) != 0;
    f.active = f.child ? g.caption_active : GetActiveWindow() == hwnd;
    f.title = win::window_text(hwnd);
    f.client_known = true;
    // Both rectangles share one coordinate system; taking off the window's corner makes the client
    // relative to it, so a window at x 100 with its client at 104 gives 4.
    f.client = RECT{g.client.left - g.window.left, g.client.top - g.window.top, g.client.right - g.window.left,
                    g.client.bottom - g.window.top};
    // On Windows a child window has a control id where others have a menu, so a child is given no
    // bar.
    HMENU menu = f.child ? 0 : GetMenu(hwnd);
    f.menu_bar = menu != 0;
    f.menu = menu_items_of(menu);
    f.menu_open = win::menu_bar_open_item(hwnd);
    if (g.style & WS_VSCROLL) f.vscroll = scroll_state(hwnd, true);
    if (g.style & WS_HSCROLL) f.hscroll = scroll_state(hwnd, false);
    return f;
}

void paint_window_frame(HWND hwnd, HDC dc) {
    look::Frame f = frame_of(hwnd);
    if (f.size.cx <= 0 || f.size.cy <= 0) return;
    // The exclusion below must not outlast this call, so the caller's clipping is saved and
    // restored around it.
    SaveDC(dc);
    // The frame never paints over the client area.
    RECT client = look::frame_client(f);
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    look::frame(dc, f);
    RestoreDC(dc, -1);
}

}  // namespace gdi
