// Scrolling pixels: ScrollDC moves a rectangle's pixels and reports what it
// exposed, the part that now shows nothing valid and must be painted again;
// ScrollWindow (the window manager's) invalidates exactly that part.
#pragma once

#include "gdi_region.h"

// Moves the pixels of `scroll` (the whole device area when null) by dx, dy;
// only pixels inside `clip` (when given) change, and only those whose
// source lay inside both. The exposed part goes to `update` (a region,
// logical units) and its bounds to `update_rect`, each when given.
BOOL ScrollDC(HDC dc, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT update_rect);

namespace gdi {
// The same, answering the exposed part in the context's logical units.
bool scroll_dc(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, Region& exposed);
}  // namespace gdi
