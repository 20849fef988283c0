// The seam between the window manager and the GDI. The window manager
// knows windows, their rectangles, what of them is visible and what is
// invalid; the GDI knows pixels. Each top-level window has one surface, its
// whole picture (frame, caption, menu bar, client area and the children
// drawn into it), in window coordinates (0, 0 is the window's top-left
// corner). GetDC, GetWindowDC and BeginPaint make their contexts here with
// the origin and the visible region they computed; ReleaseDC and EndPaint
// give them back. The desktop (GetDC(0)) is gdi::screen_dc_create.
#pragma once

#include "gdi_region.h"

#include <memory>

namespace gdi {

class Surface;

// The surface of a top-level window, made (white) or resized to its window
// size; what lay inside both sizes is kept. Null when the size is refused.
std::shared_ptr<Surface> window_surface(HWND top, int width, int height);
// The surface as it is, or null.
std::shared_ptr<Surface> window_surface_of(HWND top);
// When the top-level window goes.
void window_surface_drop(HWND top);

struct WindowDcPlace {
    HWND hwnd = 0;        // the window drawing; its display list records the calls
    HWND top = 0;         // the top-level window whose surface is drawn on
    POINT origin{0, 0};   // device (0, 0) in the surface: the client's or the window's corner
    SIZE size{0, 0};      // the device area (client or window size)
    Region visible;       // surface units: what may be drawn (for BeginPaint, within the update region)
};

// A context on the surface (which must exist), with the stock objects
// selected; 0 when the table is full or there is no surface.
HDC window_dc_create(const WindowDcPlace& place);
// Gives a window context back (ReleaseDC, EndPaint): false when it is none.
bool window_dc_release(HDC dc);
// The window a context draws for (0 for memory and screen contexts).
HWND window_dc_window(HDC dc);

}  // namespace gdi
