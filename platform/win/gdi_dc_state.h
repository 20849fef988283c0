// What a device context holds (inside the GDI only).
#pragma once

#include "gdi_dc.h"
#include "gdi_region.h"
#include "gdi_surface.h"
#include "gdi_table.h"

#include <memory>
#include <vector>

namespace gdi {

struct DcAttrs {
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    HBITMAP bitmap = 0;  // memory contexts
    COLORREF text = 0x000000;
    COLORREF bk = 0xFFFFFF;
    int bk_mode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT align = 0;
    int fill_mode = ALTERNATE;
    POINT window_org{0, 0};
    POINT viewport_org{0, 0};
    POINT pos{0, 0};
    POINT brush_org{0, 0};
    bool clipped = false;
    Region clip;  // device units
};

struct Dc : Object {
    Kind kind() const override { return memory ? Kind::memdc : Kind::dc; }
    HDC handle = 0;
    bool memory = false;
    DcAttrs a;
    std::vector<DcAttrs> saved;
    std::shared_ptr<Surface> surface;
    // Where device (0, 0) lies in the surface, and the device area in device
    // units (a bitmap's size; a window's client or whole window).
    POINT origin{0, 0};
    RECT bounds{0, 0, 0, 0};
    // What the window manager lets this context draw, in surface units (the
    // visible part of the window, an update region); none: the whole surface.
    bool has_vis = false;
    Region vis;
    // The window whose display list records the calls (0: none).
    HWND hwnd = 0;
    bool owned_by_window = false;  // released by the window manager
};

std::shared_ptr<Dc> dc_of(HDC dc);

// Logical to surface coordinates.
POINT to_surface(const Dc& dc, LONG x, LONG y);
// A logical rectangle in surface coordinates, ordered so that left <= right.
RECT rect_to_surface(const Dc& dc, const RECT& r);
// Everything the context may draw on now, in surface coordinates: the
// surface, the window's part of it and the clip region.
Region clip_region(const Dc& dc);

// Logical to device units (what the display list records).
POINT to_device(const Dc& dc, LONG x, LONG y);
RECT rect_to_device(const Dc& dc, const RECT& r);
// Records a call in the display list of the context's window, if it has one.
struct DrawRecord;
void record(const Dc& dc, DrawRecord&& r);

// Selection bookkeeping for the objects of one saved or current state.
void hold_state(const DcAttrs& a, HDC owner);
void release_state(const DcAttrs& a, HDC owner);

// Enters a new context into the table with the stock objects selected.
HDC dc_enter(std::shared_ptr<Dc> dc);
void dc_remove(HDC dc);

}  // namespace gdi
