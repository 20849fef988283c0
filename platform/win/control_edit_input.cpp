// The EDIT control's keys, mouse and clipboard.
#include "control_common.h"
#include "control_edit.h"

#include "clipboard.h"
#include "global_memory.h"
#include "input.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <algorithm>
#include <cstring>

namespace win::edit {
namespace {

bool read_only(HWND hwnd) { return (ctl::style_of(hwnd) & ES_READONLY) != 0; }

// Counts whole lines: 60 pixels at 13 a line give 4, and a line cut off at the bottom is left out.
// The result is at least 1, so paging still moves in a field lower than one line.
int visible_lines(HWND hwnd, const Edit& e) {
    RECT r;
    GetClientRect(hwnd, &r);
    return std::max(1, static_cast<int>(r.bottom - r.top) / e.line_h);
}

// The caret's pixel x in its line, for moving up and down.
int caret_x(const Edit& e) {
    const Line& l = e.lines[line_of(e.lines, e.caret)];
    // Stopping at l.end keeps the characters of a line break out of the measured width.
    return run_width(std::string_view(e.text).substr(l.start, std::min(e.caret, l.end) - l.start), e.metrics);
}

// Lines out of range become the first or last one, so callers may pass -1 or a number past the
// end. It needs e.lines to hold at least one line, which relayout sees to.
size_t to_line(const Edit& e, int line, int x) {
    line = std::clamp(line, 0, static_cast<int>(e.lines.size()) - 1);
    return offset_at(e.text, e.lines[static_cast<size_t>(line)], e.metrics, x);
}

// With Shift down the anchor stays and the selection grows or shrinks; without it both ends land
// on `to` and the selection is gone.
void move(HWND hwnd, Edit& e, size_t to) {
    bool extend = GetKeyState(VK_SHIFT) < 0;
    set_selection(hwnd, e, extend ? e.anchor : to, to);
}

// Steps over a CR LF as one character, so in "abcd\r\nefgh" it goes from 6 to 4 and right_of goes
// from 4 to 6. Neither leaves the caret between the two.
size_t left_of(const Edit& e, size_t p) {
    if (p == 0) return 0;
    if (p >= 2 && e.text[p - 1] == '\n' && e.text[p - 2] == '\r') return p - 2;
    return p - 1;
}

size_t right_of(const Edit& e, size_t p) {
    if (p >= e.text.size()) return e.text.size();
    if (e.text[p] == '\r' && p + 1 < e.text.size() && e.text[p + 1] == '\n') return p + 2;
    return p + 1;
}

// With nothing selected it selects the neighbouring character first and then replaces that with
// nothing. The undo state is taken after this widening, so undoing brings the character back
// selected.
void erase(HWND hwnd, Edit& e, bool back) {
    if (read_only(hwnd)) {
        MessageBeep(0);
        return;
    }
    if (sel_lo(e) == sel_hi(e)) {
        size_t p = e.caret;
        size_t q = back ? left_of(e, p) : right_of(e, p);
        // At either end of the text there is nothing to take; leaving here keeps the undo state
        // and sends the parent no EN_CHANGE.
        if (p == q) return;
        e.anchor = std::min(p, q);
        e.caret = std::max(p, q);
    }
    replace_selection(hwnd, e, "", Source::typing, true);
}

}  // namespace

void scroll_lines(HWND hwnd, Edit& e, int by) {
    int max = std::max(0, static_cast<int>(e.lines.size()) - visible_lines(hwnd, e));
    int to = std::clamp(e.first_line + by, 0, max);
    if (to == e.first_line) return;
    e.first_line = to;
    if (ctl::style_of(hwnd) & WS_VSCROLL) SetScrollPos(hwnd, SB_VERT, e.first_line, TRUE);
    ctl::redraw(hwnd);
    ctl::notify(hwnd, EN_VSCROLL);
}

void copy(HWND hwnd, Edit& e) {
    size_t lo = sel_lo(e), hi = sel_hi(e);
    // A password field gives nothing to the clipboard.
    if (lo == hi || (ctl::style_of(hwnd) & ES_PASSWORD)) return;
    std::string piece = e.text.substr(lo, hi - lo);
    // One byte more than the text, for the NUL that CF_TEXT readers look for.
    HGLOBAL g = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(piece.size() + 1));
    if (!g) return;
    std::memcpy(GlobalLock(g), piece.c_str(), piece.size() + 1);
    GlobalUnlock(g);
    if (!OpenClipboard(hwnd)) {
        // Until SetClipboardData takes the block it is still ours to free; once the clipboard has
        // it, it must not be freed here.
        GlobalFree(g);
        return;
    }
    EmptyClipboard();
    SetClipboardData(CF_TEXT, g);
    CloseClipboard();
}

void paste(HWND hwnd, Edit& e) {
    if (read_only(hwnd) || !OpenClipboard(hwnd)) return;
    std::string text;
    if (HANDLE g = GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(GlobalLock(g))) {
            // The block's size bounds the search, because another program's data may lack the NUL.
            // The text is copied out since the handle belongs to the clipboard.
            text.assign(p, strnlen(p, GlobalSize(g)));
            GlobalUnlock(g);
        }
    }
    CloseClipboard();
    // Comes after CloseClipboard because the change notifies the parent, whose handler may want
    // the clipboard itself. Text that would pass the limit is refused whole, not cut to fit.
    if (!text.empty()) replace_selection(hwnd, e, text, Source::replace, true);
}

bool on_key(HWND hwnd, Edit& e, UINT vk) {
    // A combo box's field leaves the list's keys to the combo.
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_F4 || vk == VK_PRIOR || vk == VK_NEXT) {
        HWND parent = GetParent(hwnd);
        if (parent && window_class_name(parent) == "COMBOBOX") {
            SendMessageA(parent, WM_KEYDOWN, vk, 0);
            return true;
        }
    }
    bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    size_t li = line_of(e.lines, e.caret);
    const Line& l = e.lines[li];
    switch (vk) {
    case VK_LEFT: move(hwnd, e, left_of(e, e.caret)); return true;
    case VK_RIGHT: move(hwnd, e, right_of(e, e.caret)); return true;
    // l is a line as laid out, so in wrapped text Home and End stop at the soft break and Ctrl
    // goes to the ends of the whole text.
    case VK_HOME: move(hwnd, e, ctrl ? 0 : l.start); return true;
    case VK_END: move(hwnd, e, ctrl ? e.text.size() : l.end); return true;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // A single-line field has no line to go to: Up and Down act as Left and Right, and the
        // page keys are swallowed.
        if (!multiline(hwnd)) {
            if (vk == VK_UP || vk == VK_DOWN) move(hwnd, e, vk == VK_UP ? left_of(e, e.caret) : right_of(e, e.caret));
            return true;
        }
        int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : visible_lines(hwnd, e);
        int to = static_cast<int>(li) + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step);
        // The x is measured afresh from the caret on each key, so passing through a short line
        // loses the old column. Up on the first line asks for line -1, which to_line turns into 0.
        move(hwnd, e, to_line(e, to, caret_x(e)));
        return true;
    }
    case VK_DELETE:
        // Sent as a message instead of calling the function, so a program that has subclassed the
        // field sees the cut.
        if (shift) SendMessageA(hwnd, WM_CUT, 0, 0);
        else erase(hwnd, e, false);
        return true;
    case VK_INSERT:
        if (shift) SendMessageA(hwnd, WM_PASTE, 0, 0);
        else if (ctrl) SendMessageA(hwnd, WM_COPY, 0, 0);
        return true;
    default: return false;
    }
}

bool on_char(HWND hwnd, Edit& e, char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Ctrl with a letter arrives as a control character: Ctrl+C is 0x03, Ctrl+V 0x16, Ctrl+X 0x18
    // and Ctrl+Z 0x1A; 0x08 is Backspace.
    switch (u) {
    case 0x03: SendMessageA(hwnd, WM_COPY, 0, 0); return true;
    case 0x16: SendMessageA(hwnd, WM_PASTE, 0, 0); return true;
    case 0x18: SendMessageA(hwnd, WM_CUT, 0, 0); return true;
    case 0x1A: SendMessageA(hwnd, WM_UNDO, 0, 0); return true;
    case 0x08: erase(hwnd, e, true); return true;
    default: break;
    }
    bool multi = multiline(hwnd);
    if (u == '\r' || u == '\n') {
        if (!multi) return false;
        if (read_only(hwnd)) return true;
        // Enter comes as a lone CR but is stored as the CR LF pair that left_of and right_of step
        // over.
        replace_selection(hwnd, e, "\r\n", Source::typing, true);
        return true;
    }
    if (u == '\t' && !multi) return false;
    if (u < 0x20 && u != '\t') return false;
    if (read_only(hwnd) || ((ctl::style_of(hwnd) & ES_NUMBER) && !(c >= '0' && c <= '9'))) {
        MessageBeep(0);
        return true;
    }
    replace_selection(hwnd, e, std::string(1, c), Source::typing, true);
    return true;
}

void on_mouse(HWND hwnd, Edit& e, UINT msg, POINT pt) {
    auto hit = [&] {
        // Above the client area the line is the one before the first visible, so dragging upwards
        // scrolls by a line. Division alone would round -5 / 13 to 0 and stay on the first line.
        int line = e.first_line + (pt.y >= 0 ? pt.y / e.line_h : -1);
        return to_line(e, line, pt.x - kMargin + e.left);
    };
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // Focus comes first, so the system caret exists by the time set_selection places it.
        if (GetFocus() != hwnd) SetFocus(hwnd);
        size_t at = hit();
        set_selection(hwnd, e, GetKeyState(VK_SHIFT) < 0 ? e.anchor : at, at);
        e.tracking = true;
        // The capture keeps moves and the release coming here when the mouse leaves the field
        // during a drag.
        SetCapture(hwnd);
        break;
    }
    case WM_LBUTTONDBLCLK: {
        size_t s = 0, t = 0;
        word_around(e.text, hit(), &s, &t);
        set_selection(hwnd, e, s, t);
        break;
    }
    case WM_MOUSEMOVE:
        if (e.tracking) set_selection(hwnd, e, e.anchor, hit());
        break;
    case WM_LBUTTONUP:
        // Gives up the capture if a press here took it; the release after a double click finds
        // tracking off.
        if (e.tracking) {
            e.tracking = false;
            ReleaseCapture();
        }
        break;
    default: break;
    }
}

}  // namespace win::edit
