// The look of a window of the window manager: its non-client area (frame,
// caption, menu bar, scroll bars) painted from the window's own state, and
// the menu items of its bar as the painters take them.
#pragma once

#include "gdi_look.h"

namespace gdi {

// What the frame painter needs of a window, read from the window manager.
look::Frame frame_of(HWND hwnd);
std::vector<look::MenuItem> menu_items_of(HMENU menu);
// WM_NCPAINT's default: the frame on the window's whole-window context;
// the client area is left alone.
void paint_window_frame(HWND hwnd, HDC window_dc);

// Window scroll bars belong to the controls (SetScrollRange, SetScrollPos);
// they tell the frame painter a bar's state through this, else a bar shows
// the range 0 to 100 at 0, as a new window's bars have.
using ScrollStateSource = bool (*)(HWND hwnd, bool vertical, look::ScrollBar* out);
void set_scroll_state_source(ScrollStateSource source);

}  // namespace gdi
