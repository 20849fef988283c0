// The EDIT control's picture: its lines in the colours its parent gives
// (WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC when read-only or disabled), the
// selection highlighted while it has the focus (always with ES_NOHIDESEL).
#include "control_common.h"
#include "control_edit.h"

#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_objects.h"
#include "gdi_sys_colours.h"
#include "gdi_text.h"
#include "window.h"

#include <algorithm>

namespace win::edit {

// Draws from the first visible line down, each line in up to three runs: before, inside and after
// the selection.
void paint(HWND hwnd, Edit& e) {
    ctl::Paint p(hwnd, e.font);
    HDC dc = p.dc();
    if (!dc) return;
    RECT r = p.client();
    DWORD style = ctl::style_of(hwnd);
    bool disabled = !IsWindowEnabled(hwnd);
    bool grey = disabled || (style & ES_READONLY);
    HBRUSH brush = ctl::colours(hwnd, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // The whole client area is filled here because WM_ERASEBKGND erases nothing.
    FillRect(dc, &r, brush);
    if (disabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Read back after the parent has had its chance to set the colours, so that runs after a
    // highlighted one can return to it.
    COLORREF ink = GetTextColor(dc);
    SetBkMode(dc, TRANSPARENT);
    // One mask character for each byte, so that offsets into the text also fit the shown string.
    std::string shown = (style & ES_PASSWORD) && e.password ? std::string(e.text.size(), e.password) : e.text;
    size_t lo = sel_lo(e), hi = sel_hi(e);
    bool selecting = lo < hi && (e.focused || (style & ES_NOHIDESEL));
    int tab = e.metrics.tab;
    for (size_t i = static_cast<size_t>(std::max(0, e.first_line)); i < e.lines.size(); ++i) {
        int y = (static_cast<int>(i) - e.first_line) * e.line_h;
        if (y >= r.bottom) break;
        const Line& l = e.lines[i];
        int origin = kMargin - e.left;
        size_t cuts[4] = {l.start, std::clamp(lo, l.start, l.end), std::clamp(hi, l.start, l.end), l.end};
        int x = origin;
        for (int k = 0; k < 3; ++k) {
            size_t a = cuts[k], z = cuts[k + 1];
            if (z <= a) continue;
            bool sel = selecting && k == 1;
            // The distance from the line's origin goes in because a tab's width depends on where
            // in the line it starts.
            int w = run_width(std::string_view(shown).substr(a, z - a), e.metrics, x - origin);
            if (sel) {
                RECT hl{x, y, x + w, y + e.line_h};
                FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetTextColor(dc, ink);
            }
            TabbedTextOutA(dc, x, y, shown.c_str() + a, static_cast<int>(z - a), 1, &tab, origin);
            x += w;
        }
    }
}

}  // namespace win::edit
