/*
 * Helpers shared by the controls: telling the parent, asking it for colours, painting and
 * measuring text. A Paint object spans one WM_PAINT, from BeginPaint in its constructor to
 * EndPaint in its destructor. A font of 0 stands for the system font throughout.
 */
#include "control_common.h"

#include "gdi_dc.h"
#include "gdi_objects.h"
#include "gdi_text.h"
#include "module_bits.h"
#include "queue.h"
#include "window.h"

namespace win::ctl {

void notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
                 static_cast<LPARAM>(control));
}

// The parent chooses the brush and may set text colours in dc; without a parent or an answer,
// DefWindowProcA supplies the default.
HBRUSH colours(HWND control, HDC dc, UINT msg) {
    HWND parent = GetParent(control);
    HBRUSH b = parent ? static_cast<HBRUSH>(SendMessageA(parent, msg, static_cast<WPARAM>(dc), static_cast<LPARAM>(control))) : 0;
    if (!b) b = static_cast<HBRUSH>(DefWindowProcA(control, msg, static_cast<WPARAM>(dc), static_cast<LPARAM>(control)));
    return b;
}

HFONT font_or_system(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

Paint::Paint(HWND hwnd, HFONT font) : hwnd_(hwnd) {
    BeginPaint(hwnd, &ps_);
    GetClientRect(hwnd, &client_);
    if (ps_.hdc) old_ = SelectObject(ps_.hdc, font_or_system(font));
}

// The old font goes back before EndPaint gives up the device context.
Paint::~Paint() {
    if (ps_.hdc && old_) SelectObject(ps_.hdc, old_);
    EndPaint(hwnd_, &ps_);
}

int line_height(HFONT font) {
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, font_or_system(font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    // At least 1, so callers never get a zero height.
    return tm.tmHeight > 0 ? tm.tmHeight : 1;
}

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

bool sixteen_bit(HWND hwnd) { return module_bits(GetWindowInstance(hwnd)) == 16; }

void redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

}  // namespace win::ctl
