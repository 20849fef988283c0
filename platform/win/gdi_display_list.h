// The display list: every drawing call made on a window's device contexts
// is recorded, per window, so that a test can check the geometry of what a
// window drew without reading pixels. Coordinates are device units of the
// context (the client area's for GetDC and BeginPaint), after the origins
// are applied. Each window keeps its newest kMaxRecords records.
#pragma once

#include "gdi_types.h"

#include <string>
#include <vector>

namespace gdi {

struct DrawRecord {
    std::string op;             // the call's name: "FillRect", "ExtTextOut", ...
    RECT rect{0, 0, 0, 0};      // the rectangle it names, when it names one
    std::vector<POINT> points;  // lines, polygons, the text's reference point
    std::string text;
    COLORREF colour = CLR_INVALID;  // brush, pen or text colour
    COLORREF back = CLR_INVALID;    // background colour of text
    DWORD rop = 0;
    UINT flags = 0;  // ExtTextOut's options, DrawText's format, text alignment
};

constexpr size_t kMaxRecords = 4096;

std::vector<DrawRecord> display_list(HWND window);
void display_list_clear(HWND window);
// The window manager forgets a window's list when the window is destroyed.
void display_list_forget(HWND window);
// One line a record, for failure messages.
std::string display_list_text(HWND window);

// Appends a record to a window's list (inside the GDI).
void display_list_add(HWND window, DrawRecord record);

}  // namespace gdi
