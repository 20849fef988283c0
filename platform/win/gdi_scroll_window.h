// Scrolling a window's client area: the pixels move (ScrollDC on the
// window's context), what was already waiting to be painted moves with
// them, and exactly the strip the move exposed becomes invalid.
#pragma once

#include "gdi_types.h"

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// With no scroll rectangle the whole client area scrolls and the children
// move along; the exposed part is invalidated and erased.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip);
// The exposed part goes to `update` and `update_rect` (client
// coordinates); it is invalidated only with SW_INVALIDATE (erased with
// SW_ERASE too); children move with SW_SCROLLCHILDREN. The result is the
// exposed part's complexity, ERROR on failure.
int ScrollWindowEx(HWND hwnd, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT update_rect,
                   UINT flags);
