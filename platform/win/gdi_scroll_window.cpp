/*
 * Scrolls a window by copying its pixels and then bringing its update region into line. Both
 * public functions end in scroll, which moves the pixels through a device context, shifts the
 * pending update region, invalidates the exposed part, moves the children and reports the exposed
 * region, in that order.
 */
#include "gdi_scroll_window.h"

#include "gdi_rect.h"
#include "gdi_region.h"
#include "gdi_scroll.h"
#include "input.h"
#include "paint.h"
#include "window.h"
#include "window_dc.h"

#include <vector>

namespace {

gdi::Region to_gdi(const win::Region& r) { return gdi::Region(r.rects()); }

win::Region to_win(const gdi::Region& r) {
    win::Region out;
    for (const RECT& q : r.rects()) out.add(q);
    return out;
}

void move_children(HWND hwnd, int dx, int dy) {
    std::vector<HWND> kids;
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
    // The handles are collected before the first move because SetWindowPos can run window
    // procedures, which may alter the sibling chain.
    for (HWND c : kids) {
        RECT r;
        GetWindowRect(c, &r);
        // GetWindowRect answers in screen coordinates, but a child is placed in its parent's
        // client coordinates.
        POINT p{r.left, r.top};
        ScreenToClient(hwnd, &p);
        SetWindowPos(c, 0, p.x + dx, p.y + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

int scroll(HWND hwnd, int dx, int dy, LPCRECT scroll_rect, LPCRECT clip, HRGN update, LPRECT update_rect,
           UINT flags) {
    if (!IsWindow(hwnd)) return ERROR;
    RECT client;
    GetClientRect(hwnd, &client);
    RECT area = scroll_rect ? gdi::rect_intersect(*scroll_rect, client) : client;
    if (clip) area = gdi::rect_intersect(area, *clip);
    gdi::Region exposed;
    HDC dc = GetDC(hwnd);
    bool ok = gdi::scroll_dc(dc, dx, dy, scroll_rect, clip, exposed);
    ReleaseDC(hwnd, dc);
    if (!ok) return ERROR;
    // What waited to be painted inside the area moves with the pixels.
    gdi::Region pending = to_gdi(win::update_region(hwnd)).intersected(gdi::Region(area));
    if (!pending.empty()) {
        // The old place is validated before the new one is invalidated, because the two can
        // overlap: rows 0 to 5 moved by 3 become 3 to 8, and validating last would lose rows 3 to
        // 5.
        win::validate_region(hwnd, to_win(pending));
        gdi::Region moved = pending;
        moved.offset(dx, dy);
        moved = moved.intersected(gdi::Region(area));
        if (!moved.empty()) win::invalidate_region(hwnd, to_win(moved), false);
    }
    if ((flags & SW_INVALIDATE) && !exposed.empty()) win::invalidate_region(hwnd, to_win(exposed), flags & SW_ERASE);
    if (flags & SW_SCROLLCHILDREN) move_children(hwnd, dx, dy);
    if (update) gdi::set_region(update, exposed);
    if (update_rect) *update_rect = exposed.box();
    return exposed.complexity();
}

}  // namespace

BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll_rect, LPCRECT clip) {
    // Children move only when the whole client area scrolls.
    UINT flags = SW_INVALIDATE | SW_ERASE | (scroll_rect ? 0 : SW_SCROLLCHILDREN);
    return scroll(hwnd, dx, dy, scroll_rect, clip, 0, nullptr, flags) != ERROR;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, LPCRECT scroll_rect, LPCRECT clip, HRGN update, LPRECT update_rect,
                   UINT flags) {
    return scroll(hwnd, dx, dy, scroll_rect, clip, update, update_rect, flags);
}
