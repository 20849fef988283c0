// Internal: the scroll bars of windows and of SCROLLBAR controls, and the
// tracking of a click on one.
#pragma once

#include "controls.h"
#include "gdi_look.h"

namespace win::scroll {

struct Bar {
    int min = 0;
    int max = 100;
    int page = 0;
    int pos = 0;
    UINT arrows_off = ESB_ENABLE_BOTH;
    bool shown = true;
};

// The state of a window's bar (SB_HORZ or SB_VERT), made on first use
// (0-100 for a window that has the style, as Windows starts them).
Bar* window_bar(HWND hwnd, int which, bool make);
// The state of a SCROLLBAR control (control_scrollbar.cpp).
Bar* control_bar(HWND hwnd);
// How the painter takes it.
gdi::look::ScrollBar look_of(const Bar& b, bool enabled, int pressed);
// The position kept within the range (less the page, when there is one).
int clamp_pos(const Bar& b, int pos);

// Follows a left-button press on a bar until its release, as Windows does:
// the arrows and the shaft send their line and page codes (again every
// 50 ms of the clock while held, after 300 ms), the thumb SB_THUMBTRACK
// while dragged and SB_THUMBPOSITION where it was let go, then
// SB_ENDSCROLL. `bar_rect` is in `capture`'s client coordinates (window
// coordinates for a window's own bar), `pt` likewise; `target` gets
// `msg` (WM_VSCROLL or WM_HSCROLL) with `control` in lParam.
void track(HWND capture, HWND target, HWND control, UINT msg, bool vertical, RECT bar_rect, POINT pt,
           bool window_coords, const Bar& state);

// A press on a window's own scroll bar (WM_NCLBUTTONDOWN with HTVSCROLL or
// HTHSCROLL; `screen` the point).
void nc_click(HWND hwnd, WPARAM hit, POINT screen);

}  // namespace win::scroll
