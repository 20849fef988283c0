/*
 * Paints the standard dialog controls onto a device context from small state structs that it only
 * reads. Each painter saves the DC on entry and restores it before returning, so the colours,
 * background mode and clipping it sets do not reach the caller. Measuring and drawing use the font
 * the caller has already selected. Buttons, group boxes and static text draw their text through
 * one label helper, while the edit field and the list box set up a clip and place their own text
 * row by row.
 */
#include "gdi_look.h"

#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_look_paint.h"
#include "gdi_objects.h"
#include "gdi_rect.h"
#include "gdi_sys_colours.h"
#include "gdi_text.h"

#include <algorithm>

namespace gdi::look {
namespace {

// These equal the largest squares DrawFrameControl uses for a check box and a radio button. A
// larger box would leave the glyph floating in its middle, with uneven gaps to the text.
constexpr int kCheckBox = 13;
constexpr int kRadioBox = 12;
constexpr int kBoxGap = 4;
constexpr int kEditMargin = 2;
constexpr int kListMargin = 2;

COLORREF sys(int i) { return GetSysColor(i); }

int line_height(HDC dc) {
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    return tm.tmHeight;
}

// A label's text: embossed when disabled, else in `colour`.
void label(HDC dc, const std::string& text, RECT r, UINT format, bool disabled, COLORREF colour) {
    // The mode is left changed here; callers rely on their own SaveDC and RestoreDC pair to undo
    // it.
    SetBkMode(dc, TRANSPARENT);
    if (disabled) {
        embossed_text(dc, text.c_str(), r, format);
        return;
    }
    SetTextColor(dc, colour);
    DrawTextA(dc, text.c_str(), -1, &r, format);
}

// The rectangle a single-line label takes, placed in `area` as `format` says.
RECT label_rect(HDC dc, const std::string& text, const RECT& area, UINT format) {
    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT measures without drawing. As the rectangle starts at 0,0, its right and bottom
    // are the width and height.
    DrawTextA(dc, text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    int w = calc.right, h = calc.bottom;
    int x = area.left;
    // In an area from 0 to 100, a label 40 wide starts at 30 when centred and at 60 when
    // right-aligned.
    if (format & DT_CENTER) x = area.left + (area.right - area.left - w) / 2;
    else if (format & DT_RIGHT) x = area.right - w;
    int y = area.top + (area.bottom - area.top - h) / 2;
    return RECT{x, y, x + w, y + h};
}

}  // namespace

void push_button(HDC dc, const RECT& rect, const Button& b) {
    SaveDC(dc);
    RECT r = rect;
    // The frame takes one pixel on each side, and the face is then drawn inside it.
    if (b.is_default || b.pushed) {
        COLORREF frame = sys(COLOR_WINDOWFRAME);
        sides(dc, r, frame, frame);
        InflateRect(&r, -1, -1);
    }
    if (b.pushed) {
        sides(dc, r, sys(COLOR_3DSHADOW), sys(COLOR_3DSHADOW));
        InflateRect(&r, -1, -1);
        fill_sys(dc, r, COLOR_3DFACE);
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    }
    // The text is centred in the full rectangle, not in what the edges left, so the label stays
    // put when the default frame appears; only pressing moves it, by one pixel.
    RECT text = rect;
    if (b.pushed) OffsetRect(&text, 1, 1);
    label(dc, b.text, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, b.disabled, sys(COLOR_BTNTEXT));
    if (b.focused) {
        RECT f = rect;
        InflateRect(&f, -4, -4);
        DrawFocusRect(dc, &f);
    }
    RestoreDC(dc, -1);
}

void check_box(HDC dc, const RECT& rect, const Button& b, bool radio) {
    SaveDC(dc);
    int side = radio ? kRadioBox : kCheckBox;
    // A 13-pixel box in a row 20 high starts 3 pixels down.
    int top = rect.top + (rect.bottom - rect.top - side) / 2;
    RECT box = b.text_left ? RECT{rect.right - side, top, rect.right, top + side}
                           : RECT{rect.left, top, rect.left + side, top + side};
    // A checked value of 2 is the third state: it sets both DFCS_CHECKED and DFCS_BUTTON3STATE,
    // which the glyph needs together for its grey inside. A radio button with 2 is drawn as
    // plainly checked.
    UINT state = (radio ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK) | (b.disabled ? DFCS_INACTIVE : 0) |
                 (b.pushed ? DFCS_PUSHED : 0) | (b.checked ? DFCS_CHECKED : 0) |
                 (b.checked == 2 && !radio ? DFCS_BUTTON3STATE : 0);
    DrawFrameControl(dc, &box, DFC_BUTTON, state);
    RECT area = b.text_left ? RECT{rect.left, rect.top, box.left - kBoxGap, rect.bottom}
                            : RECT{box.right + kBoxGap, rect.top, rect.right, rect.bottom};
    UINT format = DT_SINGLELINE | DT_VCENTER | (b.text_left ? DT_RIGHT : DT_LEFT);
    label(dc, b.text, area, format, b.disabled, sys(COLOR_BTNTEXT));
    // Focus is shown around the text and not the box, so a control without text shows none.
    if (b.focused && !b.text.empty()) {
        RECT f = label_rect(dc, b.text, area, format);
        InflateRect(&f, 1, 1);
        DrawFocusRect(dc, &f);
    }
    RestoreDC(dc, -1);
}

void group_box(HDC dc, const RECT& rect, const Button& b) {
    SaveDC(dc);
    int h = line_height(dc);
    // The frame starts half a text line down, so that its top line runs through the middle of the
    // caption.
    RECT frame{rect.left, rect.top + h / 2, rect.right, rect.bottom};
    // Etched: a shadow rectangle with a highlight one just inside and below.
    sides(dc, RECT{frame.left, frame.top, frame.right - 1, frame.bottom - 1}, sys(COLOR_3DSHADOW), sys(COLOR_3DSHADOW));
    sides(dc, RECT{frame.left + 1, frame.top + 1, frame.right, frame.bottom}, sys(COLOR_3DHILIGHT), sys(COLOR_3DHILIGHT));
    fill(dc, RECT{frame.left + 1, frame.top + 1, frame.right - 2, frame.top + 2}, sys(COLOR_3DHILIGHT));
    if (!b.text.empty()) {
        RECT calc{0, 0, 0, 0};
        DrawTextA(dc, b.text.c_str(), -1, &calc, DT_SINGLELINE | DT_CALCRECT);
        // The patch hides the frame line behind the caption, with 2 spare pixels on each side. For
        // a text 40 wide and rect.left 0 it spans 8 to 52, and the text starts at 10.
        RECT t{rect.left + 8, rect.top, rect.left + 8 + calc.right + 4, rect.top + h};
        fill_sys(dc, t, COLOR_3DFACE);
        t.left += 2;
        label(dc, b.text, t, DT_SINGLELINE | DT_LEFT, b.disabled, sys(COLOR_BTNTEXT));
    }
    RestoreDC(dc, -1);
}

void static_text(HDC dc, const RECT& r, const std::string& text, UINT format, bool disabled) {
    SaveDC(dc);
    label(dc, text, r, format, disabled, sys(COLOR_WINDOWTEXT));
    RestoreDC(dc, -1);
}

void edit(HDC dc, const RECT& client, const Edit& e) {
    SaveDC(dc);
    fill_sys(dc, client, (e.read_only || e.disabled) ? COLOR_3DFACE : COLOR_WINDOW);
    // Keeps sideways-scrolled text and a partly visible last line inside the field.
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    int h = line_height(dc);
    // One asterisk per byte keeps the selection offsets valid. It also hides any CR LF, so a
    // password is laid out as one line.
    std::string shown = e.password ? std::string(e.text.size(), '*') : e.text;
    // The selection may run backwards, with its start after its end.
    size_t lo = std::min(e.sel_start, e.sel_end), hi = std::max(e.sel_start, e.sel_end);
    bool selecting = e.focused && lo < hi;
    COLORREF ink = e.disabled ? sys(COLOR_GRAYTEXT) : sys(COLOR_WINDOWTEXT);
    SetBkMode(dc, TRANSPARENT);
    // The lines: the whole text for a single-line field, else up to each CR LF.
    size_t at = 0;
    int line = 0;
    while (at <= shown.size()) {
        size_t end = e.multiline ? shown.find("\r\n", at) : std::string::npos;
        if (end == std::string::npos) end = shown.size();
        // Lines scrolled off the top are still walked, since only the search tells where the next
        // one starts.
        if (line >= e.first_line) {
            int y = client.top + 1 + (line - e.first_line) * h;
            if (y >= client.bottom) break;
            int x = client.left + kEditMargin - e.left_pixels;
            // Three runs: before, inside and after the selection.
            size_t cuts[4] = {at, std::clamp(lo, at, end), std::clamp(hi, at, end), end};
            // For a line at 10 to 20 and a selection of 5 to 14 the cuts are 10, 10, 14, 20: an
            // empty run, a selected one and a plain one.
            for (int k = 0; k < 3; ++k) {
                size_t a = cuts[k], z = cuts[k + 1];
                if (z <= a) continue;
                bool sel = selecting && k == 1;
                SetTextColor(dc, sel ? sys(COLOR_HIGHLIGHTTEXT) : ink);
                if (sel) {
                    SetBkColor(dc, sys(COLOR_HIGHLIGHT));
                    SetBkMode(dc, OPAQUE);
                }
                TextOutA(dc, x, y, shown.c_str() + a, static_cast<int>(z - a));
                SetBkMode(dc, TRANSPARENT);
                SIZE s{0, 0};
                // The run's width gives the start of the next run.
                GetTextExtentPoint32A(dc, shown.c_str() + a, static_cast<int>(z - a), &s);
                x += s.cx;
            }
        }
        if (end >= shown.size()) break;
        at = end + 2;
        ++line;
    }
    RestoreDC(dc, -1);
}

int list_item_height(HDC dc) { return line_height(dc); }

void list_box(HDC dc, const RECT& client, const List& l) {
    SaveDC(dc);
    fill_sys(dc, client, COLOR_WINDOW);
    IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
    int h = list_item_height(dc);
    SetBkMode(dc, TRANSPARENT);
    // A negative top is held at 0 to keep the index in range.
    for (int i = std::max(0, l.top); i < static_cast<int>(l.items.size()); ++i) {
        int y = client.top + (i - l.top) * h;
        if (y >= client.bottom) break;
        RECT item{client.left, y, client.right, y + h};
        const ListItem& it = l.items[static_cast<size_t>(i)];
        if (it.selected) fill_sys(dc, item, COLOR_HIGHLIGHT);
        // Disabled wins over selected: the text is grey even on the highlight bar.
        SetTextColor(dc, l.disabled ? sys(COLOR_GRAYTEXT) : it.selected ? sys(COLOR_HIGHLIGHTTEXT) : sys(COLOR_WINDOWTEXT));
        // The last argument measures tab stops from where the text starts, not from the window
        // edge.
        TabbedTextOutA(dc, item.left + kListMargin, y, it.text.c_str(), static_cast<int>(it.text.size()),
                       static_cast<int>(l.tabs.size()), l.tabs.empty() ? nullptr : l.tabs.data(), item.left + kListMargin);
        if (l.focused && i == l.caret) DrawFocusRect(dc, &item);
    }
    RestoreDC(dc, -1);
}

}  // namespace gdi::look
