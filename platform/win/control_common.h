// Internal: what every standard control does alike: telling its parent,
// asking it for colours, its font, and painting in the parent's brush.
#pragma once

#include "controls.h"
#include "paint.h"

#include <string>

namespace win::ctl {

// WM_COMMAND to the parent with the control's id and `code`.
void notify(HWND control, WORD code);
// Sends WM_CTLCOLOR* (`msg`) to the parent for `dc`; the parent's brush,
// or the default one (the colours are then set on `dc`).
HBRUSH colours(HWND control, HDC dc, UINT msg);
// The font a control keeps (WM_SETFONT), 0 for the system font.
HFONT font_or_system(HFONT font);

// BeginPaint with the control's font selected; EndPaint on leaving.
class Paint {
public:
    Paint(HWND hwnd, HFONT font);
    ~Paint();
    Paint(const Paint&) = delete;
    Paint& operator=(const Paint&) = delete;
    HDC dc() const { return ps_.hdc; }
    RECT client() const { return client_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
    RECT client_{};
    HGDIOBJ old_ = 0;
};

// The height of one line of the font (its tmHeight).
int line_height(HFONT font);
// The window's style.
DWORD style_of(HWND hwnd);
// Whether a 16-bit module made the control (its instance).
bool sixteen_bit(HWND hwnd);
// Redraws the whole control soon.
void redraw(HWND hwnd);

}  // namespace win::ctl
