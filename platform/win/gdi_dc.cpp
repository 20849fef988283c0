/*
 * Keeps the state of device contexts and answers the calls that read or change it. Getters and
 * setters go through with_dc, which locks, looks the handle up and runs a small function on the
 * Dc, or returns the call's failure value. Coordinates pass from logical to device units (origins
 * applied) and on to surface units (the context's place in its surface added); clip regions are
 * stored in device units. Selected objects count their holds, one for each current or saved state
 * that names them, so SaveDC, RestoreDC, SelectObject and dc_remove must keep holds and states in
 * step.
 */
#include "gdi_dc.h"

#include "gdi_colour.h"
#include "gdi_dc_state.h"
#include "gdi_device.h"
#include "gdi_display_list.h"
#include "gdi_object_kinds.h"
#include "gdi_rect.h"
#include "gdi_sys_colours.h"

#include <strings.h>

#include <algorithm>
#include <utility>

namespace gdi {
namespace {

// Counts one more state that names the object. A bitmap also remembers its context, which
// SelectObject checks before it lets the bitmap into another one. Handles the table does not know
// are skipped.
void hold(HGDIOBJ h, HDC owner) {
    auto o = table_get(h);
    if (!o) return;
    ++o->selected;
    if (auto b = std::dynamic_pointer_cast<BitmapObject>(o)) b->owner = owner;
}

// Undoes one hold. A bitmap loses its owner only when the count reaches zero: one that is both
// current and in a saved state has two holds and stays with its context after the first release.
void release(HGDIOBJ h) {
    auto o = table_get(h);
    if (!o || o->selected == 0) return;
    if (--o->selected == 0)
        if (auto b = std::dynamic_pointer_cast<BitmapObject>(o)) b->owner = 0;
}

// Surface and bounds are derived from the selected bitmap, so this must run whenever a memory
// context's bitmap changes. Without a bitmap object the surface is null and clip_region comes out
// empty.
void use_bitmap(Dc& d, HBITMAP h) {
    auto b = table_get_as<BitmapObject>(h);
    d.surface = b ? b->surface : nullptr;
    d.bounds = d.surface ? RECT{0, 0, d.surface->width(), d.surface->height()} : RECT{0, 0, 0, 0};
}

// The lock is held while f runs, and f may call functions that lock again (SelectObject calls
// SelectClipRgn), so mutex() has to be re-entrant. The type of `fail` comes from f's result, which
// lets callers pass a plain 0.
template <class F>
auto with_dc(HDC h, F f, decltype(f(std::declval<Dc&>())) fail) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d) return fail;
    return f(*d);
}

// Each coordinate is cut to 16 bits: (-1, 2) packs to 0x0002FFFF.
DWORD pack(POINT p) { return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))); }

}  // namespace

std::shared_ptr<Dc> dc_of(HDC h) { return table_get_as<Dc>(h); }

// With the window origin at 10, the viewport origin at 5 and the context at 100 in its surface,
// logical x 30 is device 25 and surface 125.
POINT to_surface(const Dc& d, LONG x, LONG y) {
    return POINT{x - d.a.window_org.x + d.a.viewport_org.x + d.origin.x,
                 y - d.a.window_org.y + d.a.viewport_org.y + d.origin.y};
}

RECT rect_to_surface(const Dc& d, const RECT& r) {
    POINT a = to_surface(d, r.left, r.top), b = to_surface(d, r.right, r.bottom);
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

POINT to_device(const Dc& d, LONG x, LONG y) {
    return POINT{x - d.a.window_org.x + d.a.viewport_org.x, y - d.a.window_org.y + d.a.viewport_org.y};
}

// The corners are not sorted as in rect_to_surface, so a rectangle given from right to left stays
// that way.
RECT rect_to_device(const Dc& d, const RECT& r) {
    POINT a = to_device(d, r.left, r.top), b = to_device(d, r.right, r.bottom);
    return RECT{a.x, a.y, b.x, b.y};
}

void record(const Dc& d, DrawRecord&& r) {
    if (d.hwnd) display_list_add(d.hwnd, std::move(r));
}

// Starts from the whole surface and narrows it. `vis` is already in surface units; the clip is
// not, so a copy is shifted by the origin and the stored region stays in device units.
Region clip_region(const Dc& d) {
    if (!d.surface) return Region();
    Region r(RECT{0, 0, d.surface->width(), d.surface->height()});
    if (d.has_vis) r = r.intersected(d.vis);
    if (d.a.clipped) {
        Region c = d.a.clip;
        c.offset(d.origin.x, d.origin.y);
        r = r.intersected(c);
    }
    return r;
}

void hold_state(const DcAttrs& a, HDC owner) {
    for (HGDIOBJ h : {a.pen, a.brush, a.font, a.bitmap}) hold(h, owner);
}

void release_state(const DcAttrs& a, HDC) {
    for (HGDIOBJ h : {a.pen, a.brush, a.font, a.bitmap}) release(h);
}

HDC dc_enter(std::shared_ptr<Dc> d) {
    ensure_stock();
    Lock lock(mutex());
    d->a.pen = GetStockObject(BLACK_PEN);
    d->a.brush = GetStockObject(WHITE_BRUSH);
    d->a.font = GetStockObject(SYSTEM_FONT);
    if (d->memory) {
        d->a.bitmap = default_bitmap();
        use_bitmap(*d, d->a.bitmap);
    }
    // The raw pointer is taken because d moves into the table, and the handle is known only after
    // that. Holds come last since they need the handle as owner; if the table refuses the context
    // there are none to undo.
    Dc* raw = d.get();
    HDC h = table_add(std::move(d));
    if (!h) return 0;
    raw->handle = h;
    hold_state(raw->a, h);
    return h;
}

void dc_remove(HDC h) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d) return;
    release_state(d->a, h);
    // SaveDC took holds for each saved state, so these go too; otherwise the objects would still
    // count as selected after the context is gone.
    for (const DcAttrs& s : d->saved) release_state(s, h);
    d->saved.clear();
    table_remove(h);
}

}  // namespace gdi

using namespace gdi;

HDC CreateCompatibleDC(HDC) {
    auto d = std::make_shared<Dc>();
    d->memory = true;
    return dc_enter(std::move(d));
}

HDC CreateDCA(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
    if (!driver || strcasecmp(driver, "DISPLAY") != 0) return 0;
    return screen_dc_create();
}

BOOL DeleteDC(HDC h) {
    Lock lock(mutex());
    auto d = dc_of(h);
    // Window contexts are refused here because the window manager releases them.
    if (!d || d->owned_by_window) return FALSE;
    dc_remove(h);
    return TRUE;
}

// The copy names the same objects as the current state, so it takes holds of its own. Surface,
// origin and visible region are not part of DcAttrs and are not saved.
int SaveDC(HDC h) {
    return with_dc(h, [&](Dc& d) {
        d.saved.push_back(d.a);
        hold_state(d.a, h);
        return static_cast<int>(d.saved.size());
    }, 0);
}

BOOL RestoreDC(HDC h, int level) {
    return with_dc(h, [&](Dc& d) -> BOOL {
        int n = static_cast<int>(d.saved.size());
        // With three saved states, level -1 gives target 3 and -3 gives 1; level 0 stays 0 and is
        // refused. Restoring level 2 drops state 3, makes state 2 current and leaves one saved.
        int target = level < 0 ? n + level + 1 : level;
        if (target < 1 || target > n) return FALSE;
        // Drop the newer states, then make the chosen one current.
        while (static_cast<int>(d.saved.size()) > target) {
            release_state(d.saved.back(), h);
            d.saved.pop_back();
        }
        // The current state gives up its holds before it is overwritten. The saved state's holds
        // pass to the current state with the copy, so none are taken or released for it.
        release_state(d.a, h);
        d.a = d.saved.back();
        d.saved.pop_back();
        if (d.memory) use_bitmap(d, d.a.bitmap);
        return TRUE;
    }, FALSE);
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
    return with_dc(h, [&](Dc& d) -> HGDIOBJ {
        HGDIOBJ real = object;
        // Small values stand for a system colour index plus one: 6 selects the brush of system
        // colour 5.
        if (object >= 1 && object <= kSysColours) real = GetSysColorBrush(static_cast<int>(object) - 1);
        auto o = table_get(real);
        if (!o) return 0;
        HGDIOBJ* slot = nullptr;
        switch (o->kind()) {
        case Kind::pen: slot = &d.a.pen; break;
        case Kind::brush: slot = &d.a.brush; break;
        case Kind::font: slot = &d.a.font; break;
        case Kind::bitmap: {
            if (!d.memory) return 0;
            auto b = std::static_pointer_cast<BitmapObject>(o);
            // A bitmap held by another context is refused, which keeps two contexts from drawing
            // into one surface. Selecting it again in its own context is allowed.
            if (b->owner != 0 && b->owner != h) return 0;
            // A colour bitmap goes only into a context of a colour device;
            // every memory context here is compatible with the display.
            slot = &d.a.bitmap;
            break;
        }
        // No hold is taken for a region, since the context keeps a Region value and not the
        // handle.
        case Kind::region: return static_cast<HGDIOBJ>(SelectClipRgn(h, real));
        default: return 0;
        }
        HGDIOBJ old = *slot;
        // Selecting the current object again changes nothing, so the counts are left alone.
        if (old == real) return old;
        hold(real, h);
        *slot = real;
        release(old);
        if (slot == &d.a.bitmap) use_bitmap(d, real);
        return old;
    }, 0);
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
    return with_dc(h, [&](Dc& d) -> HGDIOBJ {
        switch (type) {
        case OBJ_PEN: return d.a.pen;
        case OBJ_BRUSH: return d.a.brush;
        case OBJ_FONT: return d.a.font;
        case OBJ_BITMAP: return d.a.bitmap;
        // Contexts keep no palette of their own, so the stock one is the answer for any valid
        // context.
        case OBJ_PAL: return GetStockObject(DEFAULT_PALETTE);
        default: return 0;
        }
    }, 0);
}

// The high byte is dropped: 0x02FF8040 is stored as 0xFF8040. A stored colour can therefore never
// equal CLR_INVALID, the failure result.
COLORREF SetTextColor(HDC h, COLORREF c) {
    return with_dc(h, [&](Dc& d) { return std::exchange(d.a.text, c & 0xFFFFFFu); }, CLR_INVALID);
}
COLORREF GetTextColor(HDC h) { return with_dc(h, [](Dc& d) { return d.a.text; }, CLR_INVALID); }
COLORREF SetBkColor(HDC h, COLORREF c) {
    return with_dc(h, [&](Dc& d) { return std::exchange(d.a.bk, c & 0xFFFFFFu); }, CLR_INVALID);
}
COLORREF GetBkColor(HDC h) { return with_dc(h, [](Dc& d) { return d.a.bk; }, CLR_INVALID); }

int SetBkMode(HDC h, int mode) {
    // The accepted modes are not zero, so a result of 0 always means failure.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return with_dc(h, [&](Dc& d) { return std::exchange(d.a.bk_mode, mode); }, 0);
}
int GetBkMode(HDC h) { return with_dc(h, [](Dc& d) { return d.a.bk_mode; }, 0); }

int SetROP2(HDC h, int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return with_dc(h, [&](Dc& d) { return std::exchange(d.a.rop2, mode); }, 0);
}
int GetROP2(HDC h) { return with_dc(h, [](Dc& d) { return d.a.rop2; }, 0); }

UINT SetTextAlign(HDC h, UINT align) {
    // The mask 0x1F covers the alignment flags (1 + 6 + 24 = 31), so a stored value cannot be
    // mistaken for GDI_ERROR.
    return with_dc(h, [&](Dc& d) { return std::exchange(d.a.align, align & 0x1Fu); }, GDI_ERROR);
}
UINT GetTextAlign(HDC h) { return with_dc(h, [](Dc& d) { return d.a.align; }, GDI_ERROR); }

int SetPolyFillMode(HDC h, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return with_dc(h, [&](Dc& d) { return std::exchange(d.a.fill_mode, mode); }, 0);
}
int GetPolyFillMode(HDC h) { return with_dc(h, [](Dc& d) { return d.a.fill_mode; }, 0); }

int SetMapMode(HDC h, int mode) {
    // There is no mode to store; the call still checks the handle, so a bad context gives 0.
    if (mode != MM_TEXT) return 0;
    return with_dc(h, [](Dc&) { return MM_TEXT; }, 0);
}
int GetMapMode(HDC h) { return with_dc(h, [](Dc&) { return MM_TEXT; }, 0); }

namespace {

// One routine serves the window, viewport and brush origins, chosen by a pointer to member. `old`
// is filled before the change and left untouched when the handle is bad.
BOOL set_point(HDC h, POINT DcAttrs::*field, int x, int y, bool relative, LPPOINT old) {
    return with_dc(h, [&](Dc& d) -> BOOL {
        POINT& p = d.a.*field;
        if (old) *old = p;
        if (relative) {
            p.x += x;
            p.y += y;
        } else {
            p = POINT{x, y};
        }
        return TRUE;
    }, FALSE);
}

BOOL get_point(HDC h, POINT DcAttrs::*field, LPPOINT out) {
    if (!out) return FALSE;
    return with_dc(h, [&](Dc& d) -> BOOL {
        *out = d.a.*field;
        return TRUE;
    }, FALSE);
}

// The point starts at (0, 0), so a bad handle gives 0, the same as a real (0, 0).
DWORD packed(HDC h, POINT DcAttrs::*field) {
    POINT p{0, 0};
    get_point(h, field, &p);
    return pack(p);
}

}  // namespace

BOOL SetWindowOrgEx(HDC h, int x, int y, LPPOINT old) { return set_point(h, &DcAttrs::window_org, x, y, false, old); }
BOOL GetWindowOrgEx(HDC h, LPPOINT org) { return get_point(h, &DcAttrs::window_org, org); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, LPPOINT old) {
    return set_point(h, &DcAttrs::window_org, dx, dy, true, old);
}
BOOL SetViewportOrgEx(HDC h, int x, int y, LPPOINT old) {
    return set_point(h, &DcAttrs::viewport_org, x, y, false, old);
}
BOOL GetViewportOrgEx(HDC h, LPPOINT org) { return get_point(h, &DcAttrs::viewport_org, org); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, LPPOINT old) {
    return set_point(h, &DcAttrs::viewport_org, dx, dy, true, old);
}

DWORD SetWindowOrg(HDC h, int x, int y) {
    POINT old{0, 0};
    return SetWindowOrgEx(h, x, y, &old) ? pack(old) : 0;
}
DWORD GetWindowOrg(HDC h) { return packed(h, &DcAttrs::window_org); }
DWORD SetViewportOrg(HDC h, int x, int y) {
    POINT old{0, 0};
    return SetViewportOrgEx(h, x, y, &old) ? pack(old) : 0;
}
DWORD GetViewportOrg(HDC h) { return packed(h, &DcAttrs::viewport_org); }

BOOL SetBrushOrgEx(HDC h, int x, int y, LPPOINT old) { return set_point(h, &DcAttrs::brush_org, x, y, false, old); }
DWORD SetBrushOrg(HDC h, int x, int y) {
    POINT old{0, 0};
    return SetBrushOrgEx(h, x, y, &old) ? pack(old) : 0;
}

// Only tells whether the handle exists; the object is not changed.
BOOL UnrealizeObject(HGDIOBJ object) { return table_get(object) ? TRUE : FALSE; }

// The inverse of LPtoDP: with window origin 10 and viewport origin 5, device 25 becomes logical
// 30. The context's place in its surface plays no part, as device units do not include it.
BOOL DPtoLP(HDC h, LPPOINT pts, int n) {
    if (!pts || n < 0) return FALSE;
    return with_dc(h, [&](Dc& d) -> BOOL {
        for (int i = 0; i < n; ++i) {
            pts[i].x += d.a.window_org.x - d.a.viewport_org.x;
            pts[i].y += d.a.window_org.y - d.a.viewport_org.y;
        }
        return TRUE;
    }, FALSE);
}

BOOL LPtoDP(HDC h, LPPOINT pts, int n) {
    if (!pts || n < 0) return FALSE;
    return with_dc(h, [&](Dc& d) -> BOOL {
        for (int i = 0; i < n; ++i) {
            pts[i].x += d.a.viewport_org.x - d.a.window_org.x;
            pts[i].y += d.a.viewport_org.y - d.a.window_org.y;
        }
        return TRUE;
    }, FALSE);
}

BOOL GetCurrentPositionEx(HDC h, LPPOINT pos) { return get_point(h, &DcAttrs::pos, pos); }
DWORD GetCurrentPosition(HDC h) { return packed(h, &DcAttrs::pos); }

int SelectClipRgn(HDC h, HRGN rgn) {
    return with_dc(h, [&](Dc& d) -> int {
        if (rgn == 0) {
            d.a.clipped = false;
            d.a.clip = Region();
            return SIMPLEREGION;
        }
        Region r;
        // The region is read into a local first, so a bad handle leaves the old clip in force.
        if (!region_of(rgn, r)) return ERROR;
        d.a.clipped = true;
        d.a.clip = r;
        return r.complexity();
    }, ERROR);
}

namespace {

// The clip region in device units, the whole device area when there is none.
Region device_clip(const Dc& d) {
    if (d.a.clipped) return d.a.clip;
    return Region(d.bounds);
}

RECT device_rect(const Dc& d, int l, int t, int r, int b) {
    POINT p = {l - d.a.window_org.x + d.a.viewport_org.x, t - d.a.window_org.y + d.a.viewport_org.y};
    POINT q = {r - d.a.window_org.x + d.a.viewport_org.x, b - d.a.window_org.y + d.a.viewport_org.y};
    return RECT{p.x, p.y, q.x, q.y};
}

}  // namespace

// Without a clip the start is the whole device area. `clipped` is set even if the result is empty,
// so an empty clip means that nothing may be drawn, not that there is no clip.
int IntersectClipRect(HDC h, int l, int t, int r, int b) {
    return with_dc(h, [&](Dc& d) -> int {
        d.a.clip = device_clip(d).intersected(Region(device_rect(d, l, t, r, b)));
        d.a.clipped = true;
        return d.a.clip.complexity();
    }, ERROR);
}

int ExcludeClipRect(HDC h, int l, int t, int r, int b) {
    return with_dc(h, [&](Dc& d) -> int {
        d.a.clip = device_clip(d).subtracted(Region(device_rect(d, l, t, r, b)));
        d.a.clipped = true;
        return d.a.clip.complexity();
    }, ERROR);
}

int OffsetClipRgn(HDC h, int dx, int dy) {
    return with_dc(h, [&](Dc& d) -> int {
        // With no clip there is nothing to move, and the flag stays off.
        if (!d.a.clipped) return SIMPLEREGION;
        d.a.clip.offset(dx, dy);
        return d.a.clip.complexity();
    }, ERROR);
}

int GetClipBox(HDC h, LPRECT box) {
    if (!box) return ERROR;
    return with_dc(h, [&](Dc& d) -> int {
        Region r = clip_region(d);
        RECT b = r.box();
        if (!r.empty()) {
            // Takes the surface box back to logical units, the reverse of to_surface: with origin
            // 100, viewport 5 and window 10 the shift is 95, and surface 125 becomes 30. An empty
            // region's box is returned unshifted.
            LONG dx = d.origin.x + d.a.viewport_org.x - d.a.window_org.x;
            LONG dy = d.origin.y + d.a.viewport_org.y - d.a.window_org.y;
            OffsetRect(&b, -dx, -dy);
        }
        *box = b;
        return r.complexity();
    }, ERROR);
}

BOOL PtVisible(HDC h, int x, int y) {
    return with_dc(h, [&](Dc& d) -> BOOL {
        POINT p = to_surface(d, x, y);
        return clip_region(d).contains(p.x, p.y);
    }, FALSE);
}

BOOL RectVisible(HDC h, LPCRECT r) {
    if (!r) return FALSE;
    return with_dc(h, [&](Dc& d) -> BOOL { return clip_region(d).meets(rect_to_surface(d, *r)); }, FALSE);
}

COLORREF GetNearestColor(HDC h, COLORREF c) {
    return with_dc(h, [&](Dc& d) -> COLORREF {
        Pixel p = pixel_of(c & 0xFFFFFFu);
        // The surface's own format decides, so a monochrome bitmap answers with a colour it can
        // hold. Only a context without a surface falls back to the display's colours.
        if (d.surface) return colour_of(d.surface->fit(p));
        return colour_of(nearest_display(p));
    }, CLR_INVALID);
}
