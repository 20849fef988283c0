// Update regions, WM_PAINT and window device contexts (see paint.h and
// window_dc.h).
#include "journal.h"
#include "messages.h"
#include "paint.h"
#include "queue.h"
#include "window_dc.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <atomic>

namespace win {
namespace {

// Null until a backend is registered; paint_backend then hands out the one that draws nothing.
std::atomic<const PaintBackend*> g_backend{nullptr};
std::atomic<HDC> g_next_dc{0xD000};

HDC null_get_dc(const DcRequest&) {
    // Handles of DCs that draw nothing, small and never 0.
    HDC dc = g_next_dc++;
    // Once 0xDFFF has been given out the count returns to 0xD000, so these numbers repeat.
    if (dc >= 0xDFFF) g_next_dc = 0xD000;
    return dc;
}
int null_release(HWND, HDC) { return 1; }

const PaintBackend& null_backend() {
    static const PaintBackend b = [] {
        PaintBackend p;
        p.get_dc = null_get_dc;
        p.release_dc = null_release;
        return p;
    }();
    return b;
}

}  // namespace

// Only the pointer is kept, so the backend must outlive its use.
void set_paint_backend(const PaintBackend* backend) { g_backend = backend; }

const PaintBackend& paint_backend() {
    const PaintBackend* b = g_backend.load();
    return b ? *b : null_backend();
}

namespace {

using wm::get;
using wm::get_or_desktop;
using wm::kDesktop;
using wm::Lock;
using wm::Window;

// A child's rect is relative to its parent's client area. With that area's origin at 104,130 on
// the screen, a child at 10,20 lies at 114,150. A top-level rect is already in screen coordinates.
RECT screen_window_rect(const Window& w) {
    if (const Window* p = get(w.parent)) {
        POINT o = wm::client_origin_on_screen(*p);
        return rect_offset(w.rect, o.x, o.y);
    }
    return w.rect;
}

RECT screen_client_rect(const Window& w) {
    POINT o = wm::client_origin_on_screen(w);
    return RECT{o.x, o.y, o.x + (w.client.right - w.client.left), o.y + (w.client.bottom - w.client.top)};
}

// Starts from the window's own rectangle and walks up to the top-level window, cutting to each
// ancestor's client area on the way. The caller holds the lock, and the result is in screen
// coordinates.
Region visible_locked(const Window& w, bool client_only, bool clip_children) {
    RECT base = client_only ? screen_client_rect(w) : screen_window_rect(w);
    const Window* level = &w;
    Region r(base);
    while (level && level->parent != kDesktop) {
        const Window* p = get(level->parent);
        if (!p) break;
        r.intersect(screen_client_rect(*p));
        // Siblings above that clip, at every level below the top.
        if (level->style & WS_CLIPSIBLINGS) {
            for (HWND s : p->children) {
                // The child list runs from top to bottom, so the siblings before this one lie
                // above it and the rest cannot cover it.
                if (s == level->hwnd) break;
                const Window* sw = get(s);
                if (sw && (sw->style & WS_VISIBLE)) r.subtract(screen_window_rect(*sw));
            }
        }
        level = p;
    }
    if (clip_children)
        for (HWND c : w.children)
            if (const Window* cw = get(c); cw && (cw->style & WS_VISIBLE)) r.subtract(screen_window_rect(*cw));
    return r;
}

// Works out origin and clip under the lock, then asks the backend for the DC. A zero hwnd means
// the whole desktop; limit, when given, is in the DC's own coordinates.
HDC make_dc(HWND hwnd, bool whole, bool for_paint, const Region* limit) {
    DcRequest req;
    req.hwnd = hwnd;
    req.whole_window = whole;
    req.for_paint = for_paint;
    {
        Lock lock(wm::mutex());
        Window* w = hwnd ? get(hwnd) : get_or_desktop(kDesktop);
        if (!w) return 0;
        req.top = hwnd ? wm::top_level_of(hwnd) : 0;
        RECT origin_rect = whole ? screen_window_rect(*w) : screen_client_rect(*w);
        if (!hwnd) origin_rect = w->rect;
        req.origin = POINT{origin_rect.left, origin_rect.top};
        bool clip_children = (w->style & WS_CLIPCHILDREN) != 0;
        Region vis = hwnd ? visible_locked(*w, !whole, clip_children) : Region(w->rect);
        // Moved from screen to DC coordinates before limit is applied, since the two must share an
        // origin.
        vis.offset(-req.origin.x, -req.origin.y);
        if (limit) {
            // Intersects the regions pair by pair: a visible 0,0,100,50 and a limit of
            // 50,20,200,80 leave 50,20,100,50.
            Region clipped;
            for (const RECT& a : vis.rects())
                for (const RECT& b : limit->rects()) {
                    RECT i;
                    if (rect_intersect(i, a, b)) clipped.add(i);
                }
            vis = clipped;
        }
        req.clip = vis;
    }
    // Called after the lock is released, because a backend may ask for window_geometry, which
    // takes it. A missing member falls back to the DC that draws nothing.
    auto get_dc = paint_backend().get_dc ? paint_backend().get_dc : null_get_dc;
    return get_dc(req);
}

int release(HWND hwnd, HDC dc) {
    auto rel = paint_backend().release_dc ? paint_backend().release_dc : null_release;
    return rel(hwnd, dc);
}

Window* checked(HWND hwnd) { return get(hwnd); }

}  // namespace

namespace wm {

// The id counts as a menu only in a window that is not a child.
bool has_nonclient(const Window& w) {
    RECT in = win::nonclient_insets(w.style, w.ex_style, !(w.style & WS_CHILD) && w.id != 0);
    return in.left || in.top || in.right || in.bottom;
}

// Adds the rectangle, cut to the client area, to the update region and passes it down to visible
// children. A null rectangle means the whole client area; one that lies outside it changes
// nothing. The caller holds the lock.
void invalidate_locked(Window& w, const RECT* client_rect, bool erase, bool children) {
    RECT box{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
    RECT r = box;
    if (client_rect && !rect_intersect(r, *client_rect, box)) return;
    if (rect_empty(r)) return;
    w.update.add(r);
    if (erase) w.erase = true;
    if (w.queue) notify(*w.queue);
    // With WS_CLIPCHILDREN the children are left alone unless the caller asks for them with the
    // children flag.
    if (!children && (w.style & WS_CLIPCHILDREN)) return;
    for (HWND c : w.children) {
        Window* cw = get(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        // The child's client area in this window's client coordinates.
        RECT cr{cw->client.left, cw->client.top, cw->client.right, cw->client.bottom};
        RECT i;
        if (!rect_intersect(i, cr, r)) {
            RECT wr = cw->rect;
            // The area touches the child's frame but not its client area, so only the frame needs
            // painting.
            if (rect_intersect(i, wr, r)) cw->nc_dirty = true;
            continue;
        }
        if (!(rect_intersect(i, cw->rect, r))) continue;
        cw->nc_dirty = true;
        // Shifted into the child's client coordinates: 30,30 here is 10,5 in a child whose client
        // area starts at 20,25. The call below cuts off what sticks out.
        RECT in_child = rect_offset(r, -cw->client.left, -cw->client.top);
        invalidate_locked(*cw, &in_child, erase, children);
    }
}

namespace {

// Searches depth first, a window before its children. A hidden window ends the search of its
// branch, while one of another queue is passed over but its children are still tried. Once the
// filter window is met, everything below it qualifies.
HWND find_paint(const Window& w, const Queue& q, HWND filter, bool under_filter) {
    if (!(w.style & WS_VISIBLE)) return 0;
    bool in = under_filter || !filter || w.hwnd == filter;
    // A dirty frame counts only if the window has one; otherwise WM_PAINT would come with nothing
    // to draw.
    if (in && w.queue.get() == &q && (!w.update.empty() || (w.nc_dirty && has_nonclient(w)))) return w.hwnd;
    for (HWND c : w.children)
        if (const Window* cw = get(c))
            if (HWND h = find_paint(*cw, q, filter, in)) return h;
    return 0;
}

}  // namespace

HWND window_to_paint(const Queue& q, HWND filter) {
    const Window* d = get_or_desktop(kDesktop);
    for (HWND t : d->children)
        if (const Window* tw = get(t))
            if (HWND h = find_paint(*tw, q, filter, false)) return h;
    return 0;
}

// The rectangle is in the parent's client coordinates, or in screen coordinates for the desktop.
// Children are included even under WS_CLIPCHILDREN, since what was uncovered may be theirs.
void expose(HWND parent, const RECT& rect) {
    Lock lock(mutex());
    if (parent != kDesktop) {
        if (Window* p = get(parent)) invalidate_locked(*p, &rect, true, true);
        return;
    }
    for (HWND t : get_or_desktop(kDesktop)->children) {
        Window* tw = get(t);
        if (!tw || !(tw->style & WS_VISIBLE)) continue;
        RECT i;
        if (!rect_intersect(i, tw->rect, rect)) continue;
        tw->nc_dirty = true;
        RECT in_client = rect_offset(i, -tw->client.left, -tw->client.top);
        invalidate_locked(*tw, &in_client, true, true);
    }
}

// Call this without the lock: a backend's callback may take it through window_geometry.
void changed(HWND hwnd, WindowChange what) {
    if (auto cb = paint_backend().window_changed) cb(hwnd, what);
}

}  // namespace wm

// Filled in under one lock, so the fields describe the same moment.
bool window_geometry(HWND hwnd, WindowGeometry* out) {
    if (!out) return false;
    Lock lock(wm::mutex());
    Window* w = get(hwnd);
    if (!w) return false;
    out->top = wm::top_level_of(hwnd);
    out->window = screen_window_rect(*w);
    out->client = screen_client_rect(*w);
    out->style = w->style;
    out->ex_style = w->ex_style;
    out->visible = wm::visible_on_screen(*w);
    out->caption_active = w->caption_active;
    return true;
}

Region visible_region(HWND hwnd, bool client_only, bool clip_children) {
    Lock lock(wm::mutex());
    Window* w = get(hwnd);
    return w ? visible_locked(*w, client_only, clip_children) : Region();
}

Region update_region(HWND hwnd) {
    Lock lock(wm::mutex());
    Window* w = get(hwnd);
    return w ? w->update : Region();
}

void invalidate_region(HWND hwnd, const Region& region, bool erase) {
    Lock lock(wm::mutex());
    Window* w = get(hwnd);
    if (!w) return;
    for (const RECT& r : region.rects()) wm::invalidate_locked(*w, &r, erase, false);
}

// The erase flag stays as it was, even if nothing is left to update; ValidateRect without a
// rectangle clears it.
void validate_region(HWND hwnd, const Region& region) {
    Lock lock(wm::mutex());
    Window* w = get(hwnd);
    if (!w) return;
    for (const RECT& r : region.rects()) w->update.subtract(r);
}

}  // namespace win

using namespace win;

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    if (!ps) return 0;
    bool nc = false, erase = false;
    Region upd;
    WNDPROC proc = nullptr;
    {
        // The update region and flags are taken and cleared together before a message goes out, so
        // whatever is invalidated during painting is kept for the next WM_PAINT.
        Lock lock(wm::mutex());
        Window* w = checked(hwnd);
        if (!w) return 0;
        nc = w->nc_dirty && wm::has_nonclient(*w);
        w->nc_dirty = false;
        upd = w->update;
        // The window may have shrunk since the area was added.
        upd.intersect(RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
        erase = w->erase;
        w->update.clear();
        w->erase = false;
        proc = w->proc;
    }
    if (nc) wm::call_proc(proc, hwnd, WM_NCPAINT, 1, 0);
    HDC dc = make_dc(hwnd, false, true, &upd);
    ps->hdc = dc;
    ps->fErase = FALSE;
    ps->fRestore = FALSE;
    ps->fIncUpdate = FALSE;
    ps->rcPaint = upd.bounds();
    // fErase tells the program to erase for itself: it is TRUE when the procedure returned 0 for
    // WM_ERASEBKGND.
    if (erase && !upd.empty()) ps->fErase = wm::call_proc(proc, hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    // The update region needs no work here, as BeginPaint has already emptied it.
    release(hwnd, ps->hdc);
    return TRUE;
}

HDC GetDC(HWND hwnd) { return make_dc(hwnd, false, false, nullptr); }
HDC GetWindowDC(HWND hwnd) { return make_dc(hwnd, true, false, nullptr); }
int ReleaseDC(HWND hwnd, HDC dc) { return release(hwnd, dc); }

BOOL InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
    Lock lock(wm::mutex());
    if (!hwnd) {
        // Every window is drawn again.
        for (auto& w : wm::state().windows)
            if (w && w->hwnd != kDesktop) wm::invalidate_locked(*w, nullptr, erase, false);
        return TRUE;
    }
    Window* w = checked(hwnd);
    if (!w) return FALSE;
    wm::invalidate_locked(*w, rect, erase, false);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, LPCRECT rect) {
    Lock lock(wm::mutex());
    Window* w = checked(hwnd);
    if (!w) return FALSE;
    if (rect) w->update.subtract(*rect);
    else {
        w->update.clear();
        w->erase = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    bool paint = false;
    {
        Lock lock(wm::mutex());
        Window* w = checked(hwnd);
        if (!w) return FALSE;
        paint = wm::visible_on_screen(*w) && (!w->update.empty() || (w->nc_dirty && wm::has_nonclient(*w)));
    }
    // Sent straight to the procedure, not left for the queue, and after the lock is released.
    if (paint) wm::send(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    bool do_erase = false;
    RECT b{};
    WNDPROC proc = nullptr;
    {
        Lock lock(wm::mutex());
        Window* w = checked(hwnd);
        if (!w) return FALSE;
        b = w->update.bounds();
        do_erase = erase && w->erase && !w->update.empty();
        // Cleared before the message is sent, so that a later BeginPaint does not erase again.
        if (do_erase) w->erase = false;
        proc = w->proc;
    }
    if (do_erase) {
        Region upd = update_region(hwnd);
        HDC dc = make_dc(hwnd, false, true, &upd);
        wm::call_proc(proc, hwnd, WM_ERASEBKGND, dc, 0);
        release(hwnd, dc);
    }
    if (rect) *rect = b;
    return !rect_empty(b);
}

BOOL RedrawWindow(HWND hwnd, LPCRECT rect, HRGN, UINT flags) {
    if (!hwnd) hwnd = kDesktop;
    std::vector<HWND> update_now;
    {
        Lock lock(wm::mutex());
        Window* w = hwnd == kDesktop ? nullptr : checked(hwnd);
        if (!w) return FALSE;
        if (flags & RDW_INVALIDATE) {
            bool children = (flags & RDW_ALLCHILDREN) != 0;
            if (flags & RDW_NOCHILDREN) {
                // Added directly because invalidate_locked would go on into the children of a
                // window without WS_CLIPCHILDREN.
                RECT box{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
                RECT r = box;
                if (!rect || rect_intersect(r, *rect, box)) w->update.add(r);
                if (flags & RDW_ERASE) w->erase = true;
                if (w->queue) wm::notify(*w->queue);
            } else {
                wm::invalidate_locked(*w, rect, (flags & RDW_ERASE) != 0, children);
            }
        }
        if (flags & RDW_FRAME) w->nc_dirty = true;
        if (flags & RDW_VALIDATE) {
            if (rect) w->update.subtract(*rect);
            else w->update.clear();
            if (flags & RDW_NOERASE) w->erase = false;
        }
        if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
            // The windows are collected under the lock and painted after it, the window itself
            // first and parents before their children. UpdateWindow looks each handle up again, so
            // one destroyed by an earlier paint is passed over.
            update_now.push_back(hwnd);
            if (flags & RDW_ALLCHILDREN) {
                std::vector<HWND> stack(w->children.begin(), w->children.end());
                while (!stack.empty()) {
                    HWND c = stack.back();
                    stack.pop_back();
                    update_now.push_back(c);
                    if (Window* cw = get(c)) stack.insert(stack.end(), cw->children.begin(), cw->children.end());
                }
            }
        }
    }
    for (HWND h : update_now) UpdateWindow(h);
    return TRUE;
}
