// The seam between the window manager and GDI. The window manager keeps
// update regions and decides when and what to paint (WM_PAINT,
// WM_NCPAINT, WM_ERASEBKGND); GDI draws. GDI registers a PaintBackend at
// start; without one, device contexts are handles that draw nothing, so
// the window manager works headless on its own.
//
// Coordinates: a DC's origin is the client area's top-left (client DCs) or
// the window's (window DCs); `clip` is in the same coordinates; `origin` is
// where that origin lies on the screen, and `top` the top-level window
// whose picture holds the pixels.
#pragma once

#include "region.h"
#include "win_types.h"

namespace win {

struct DcRequest {
    HWND hwnd = 0;
    HWND top = 0;
    bool whole_window = false;  // GetWindowDC, WM_NCPAINT
    bool for_paint = false;     // BeginPaint
    POINT origin{0, 0};
    Region clip;  // what may be drawn (already less what covers it)
};

enum class WindowChange { created, moved, resized, shown, hidden, destroyed, text, menu, style };

struct PaintBackend {
    HDC (*get_dc)(const DcRequest& request) = nullptr;
    int (*release_dc)(HWND hwnd, HDC dc) = nullptr;
    // WM_ERASEBKGND's default: fill the DC's clip with the class brush (a
    // brush handle, or COLOR_* + 1).
    void (*erase_background)(HWND hwnd, HDC dc, HBRUSH brush) = nullptr;
    // WM_NCPAINT's default: the frame, caption, menu bar and scroll bars.
    void (*paint_nonclient)(HWND hwnd, HDC window_dc) = nullptr;
    // WM_CTLCOLOR*'s default: the brush to paint a control with.
    LRESULT (*ctl_color)(UINT msg, HDC dc, HWND control) = nullptr;
    // Told after the change (never with the window manager's lock held).
    void (*window_changed)(HWND hwnd, WindowChange what) = nullptr;
};

// The backend in use; a null member falls back to doing nothing.
void set_paint_backend(const PaintBackend* backend);
const PaintBackend& paint_backend();

struct WindowGeometry {
    HWND top = 0;          // top-level window that holds it
    RECT window{};         // screen coordinates
    RECT client{};         // screen coordinates
    DWORD style = 0;
    DWORD ex_style = 0;
    bool visible = false;  // it and its ancestors
    bool caption_active = false;  // as WM_NCACTIVATE last left it
};
bool window_geometry(HWND hwnd, WindowGeometry* out);

// What of the window (or its client area) shows on the screen, in screen
// coordinates: within its ancestors' client areas, less siblings above it
// that clip (WS_CLIPSIBLINGS) and, with clip_children, its children.
Region visible_region(HWND hwnd, bool client_only, bool clip_children);

// The update region in client coordinates (for GetUpdateRgn).
Region update_region(HWND hwnd);
void invalidate_region(HWND hwnd, const Region& client_region, bool erase);
void validate_region(HWND hwnd, const Region& client_region);

}  // namespace win
