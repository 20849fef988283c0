// Painting a tool bar (WM_PAINT) and asking for repaints.
#pragma once

#include "win_types.h"

#include <cstddef>

namespace tdtb {

void paint_bar(HWND hwnd);

// The rows 2 to 23 of one button, or the whole bar with its background.
void repaint_button(HWND hwnd, size_t index);
void repaint_bar(HWND hwnd);

}  // namespace tdtb
