// EDIT: single-line and multi-line fields with a selection and a caret,
// word wrap (a multi-line edit without ES_AUTOHSCROLL and WS_HSCROLL wraps
// at its width in its font, so a program switches wrap by making the
// control anew), one level of undo, the clipboard, a text limit, and
// EN_UPDATE and EN_CHANGE around every change (EN_MAXTEXT when the limit
// refuses typing, EN_ERRSPACE when the space cap does, see controls.h).
#include "control_edit.h"

#include "control_common.h"
#include "control_table.h"
#include "dialog.h"
#include "gdi_dc.h"
#include "gdi_objects.h"
#include "gdi_text.h"
#include "input.h"
#include "machine.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <algorithm>
#include <cstring>

namespace win {

int edit_space_cap() { return static_cast<int>(machine::setting_number("edit.max_text", 0)); }

namespace edit {
namespace {

size_t space_cap(HWND hwnd) {
    long cap = edit_space_cap();
    if (cap > 0) return static_cast<size_t>(cap);
    return ctl::sixteen_bit(hwnd) ? 65535u : 0x7FFFFFFEu;
}

// The text that may go in: upper or lower case, digits only for ES_NUMBER,
// and a single-line field takes the first line of what it is given.
std::string filtered(HWND hwnd, std::string_view with) {
    DWORD style = ctl::style_of(hwnd);
    std::string s(with);
    if (!(style & ES_MULTILINE)) {
        size_t nl = s.find_first_of("\r\n");
        if (nl != std::string::npos) s.resize(nl);
    }
    if (style & ES_UPPERCASE)
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE)
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

ControlTable<Edit>& edit_table() {
    static auto* t = new ControlTable<Edit>();
    return *t;
}

Edit* edit_of(HWND hwnd) { return edit_table().get(hwnd); }

size_t sel_lo(const Edit& e) { return std::min(e.anchor, e.caret); }
size_t sel_hi(const Edit& e) { return std::max(e.anchor, e.caret); }
bool multiline(HWND hwnd) { return (ctl::style_of(hwnd) & ES_MULTILINE) != 0; }
bool wraps(HWND hwnd) {
    DWORD s = ctl::style_of(hwnd);
    return (s & ES_MULTILINE) && !(s & ES_AUTOHSCROLL) && !(s & WS_HSCROLL);
}

void relayout(HWND hwnd, Edit& e) {
    RECT r;
    GetClientRect(hwnd, &r);
    int width = std::max(1, static_cast<int>(r.right - r.left) - 2 * kMargin);
    if (multiline(hwnd)) e.lines = layout(e.text, e.metrics, width, wraps(hwnd));
    else e.lines = {Line{0, e.text.size(), false}};
    if (ctl::style_of(hwnd) & WS_VSCROLL) {
        int visible = std::max(1, static_cast<int>(r.bottom - r.top) / e.line_h);
        int max = std::max(0, static_cast<int>(e.lines.size()) - visible);
        SetScrollRange(hwnd, SB_VERT, 0, max, FALSE);
        SetScrollPos(hwnd, SB_VERT, e.first_line, TRUE);
    }
}

void set_font(HWND hwnd, Edit& e, HFONT font) {
    e.font = font;
    HDC dc = GetDC(0);
    HGDIOBJ old = SelectObject(dc, ctl::font_or_system(font));
    GetCharWidthA(dc, 0, 255, e.metrics.widths);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(0, dc);
    e.line_h = tm.tmHeight > 0 ? tm.tmHeight : 1;
    // Tab stops every 32 dialog units of the edit's font.
    e.metrics.tab = std::max(1, static_cast<int>(font_base_units(ctl::font_or_system(font)).cx) * 32 / 4);
    relayout(hwnd, e);
}

void set_selection(HWND hwnd, Edit& e, size_t anchor, size_t caret) {
    e.anchor = std::min(anchor, e.text.size());
    e.caret = std::min(caret, e.text.size());
    // Never inside a CR LF.
    for (size_t* p : {&e.anchor, &e.caret})
        if (*p > 0 && *p < e.text.size() && e.text[*p - 1] == '\r' && e.text[*p] == '\n') --*p;
    show_caret(hwnd, e);
    ctl::redraw(hwnd);
}

void show_caret(HWND hwnd, Edit& e) {
    RECT r;
    GetClientRect(hwnd, &r);
    int visible = std::max(1, static_cast<int>(r.bottom - r.top) / e.line_h);
    int width = std::max(1, static_cast<int>(r.right - r.left) - 2 * kMargin);
    size_t li = line_of(e.lines, e.caret);
    int line = static_cast<int>(li);
    if (line < e.first_line) e.first_line = line;
    if (line >= e.first_line + visible) e.first_line = line - visible + 1;
    const Line& l = e.lines[li];
    int x = run_width(std::string_view(e.text).substr(l.start, std::min(e.caret, l.end) - l.start), e.metrics);
    if (!wraps(hwnd)) {
        if (x - e.left > width) e.left = x - width + width / 3;
        if (x < e.left) e.left = std::max(0, x - width / 3);
    }
    if (ctl::style_of(hwnd) & WS_VSCROLL) SetScrollPos(hwnd, SB_VERT, e.first_line, TRUE);
    if (e.focused) SetCaretPos(kMargin + x - e.left, (line - e.first_line) * e.line_h);
}

bool replace_selection(HWND hwnd, Edit& e, std::string_view with_raw, Source source, bool can_undo) {
    std::string with = source == Source::undo ? std::string(with_raw) : filtered(hwnd, with_raw);
    size_t lo = sel_lo(e), hi = sel_hi(e);
    size_t after = e.text.size() - (hi - lo) + with.size();
    if (with.size() > hi - lo) {
        if ((source == Source::typing || source == Source::replace) && after > e.limit) {
            ctl::notify(hwnd, EN_MAXTEXT);
            return false;
        }
        if (after > space_cap(hwnd)) {
            ctl::notify(hwnd, EN_ERRSPACE);
            return false;
        }
    }
    bool typing_on = source == Source::typing && e.undo.can && e.undo.typing_end == lo && lo == hi;
    if (!can_undo) e.undo = UndoState{};
    else if (source != Source::undo && !typing_on) e.undo = UndoState{true, e.text, e.anchor, e.caret};
    e.text.replace(lo, hi - lo, with);
    e.anchor = e.caret = lo + with.size();
    e.undo.typing_end = source == Source::typing ? e.caret : std::string::npos;
    e.modified = source != Source::set_text;
    // The window's own text follows, so that what reads it directly (the
    // journal, the UI driver) sees what the field shows.
    DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.c_str()));
    relayout(hwnd, e);
    show_caret(hwnd, e);
    ctl::notify(hwnd, EN_UPDATE);
    ctl::redraw(hwnd);
    ctl::notify(hwnd, EN_CHANGE);
    return true;
}

void undo(HWND hwnd, Edit& e) {
    if (!e.undo.can) return;
    // Undoing twice gives the change back, as Windows' one level does.
    UndoState back{true, e.text, e.anchor, e.caret};
    UndoState u = e.undo;
    e.anchor = 0;
    e.caret = e.text.size();
    replace_selection(hwnd, e, u.text, Source::undo, true);
    e.undo = back;
    set_selection(hwnd, e, std::min(u.sel_start, u.sel_end), std::max(u.sel_start, u.sel_end));
}

std::string shown_text(const Edit& e) { return e.fmt ? with_soft_breaks(e.text, e.lines) : e.text; }

}  // namespace edit
}  // namespace win
