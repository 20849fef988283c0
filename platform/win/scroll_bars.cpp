// The scroll bars of windows (WS_VSCROLL, WS_HSCROLL): their ranges,
// positions and pages, painted with the window's frame; and the calls
// that work on window bars and SCROLLBAR controls alike.
#include "scroll_bars.h"

#include "gdi_window_look.h"
#include "paint.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

namespace win::scroll {
namespace {

// A window's bars are found through a property of the window, so that
// they go with it; the table below holds them by the number it names.
struct Table {
    std::mutex mutex;
    std::map<HANDLE, std::pair<HWND, Bar>> bars;
    // Numbers start at 1 because window_bar reads a property of 0 as no bar made yet.
    HANDLE next = 1;
};

Table& table() {
    static auto* t = new Table();
    return *t;
}

const char* prop_name(int which) { return which == SB_VERT ? "SkScrollV" : "SkScrollH"; }

void repaint(HWND hwnd, int which) {
    // A control's bar is its whole window, while a window's own bar lies in the frame, which
    // invalidating the client area would not repaint.
    if (which == SB_CTL) InvalidateRect(hwnd, nullptr, FALSE);
    else RedrawWindow(hwnd, nullptr, 0, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

Bar* bar_of(HWND hwnd, int which, bool make) {
    if (which == SB_CTL) return control_bar(hwnd);
    if (which != SB_HORZ && which != SB_VERT) return nullptr;
    return window_bar(hwnd, which, make);
}

}  // namespace

// Reads the number from the window's property, then accepts the entry only if it also belongs to
// hwnd; otherwise the result is a new bar or null, as make says. The pointer leads into a std::map
// node, so adding other bars does not move it; it ends when a later sweep erases the entry.
Bar* window_bar(HWND hwnd, int which, bool make) {
    if (!IsWindow(hwnd)) return nullptr;
    HANDLE id = GetPropA(hwnd, prop_name(which));
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (id) {
        auto it = t.bars.find(id);
        if (it != t.bars.end() && it->second.first == hwnd) return &it->second.second;
    }
    if (!make) return nullptr;
    // Bars of windows that are gone are dropped here.
    for (auto it = t.bars.begin(); it != t.bars.end();) {
        HWND h = it->second.first;
        // An entry lives while its window exists and still names it under either property. The
        // sweep runs only when a bar is made, so dead entries can linger until then.
        bool live = IsWindow(h) && (GetPropA(h, prop_name(SB_VERT)) == it->first || GetPropA(h, prop_name(SB_HORZ)) == it->first);
        it = live ? std::next(it) : t.bars.erase(it);
    }
    id = t.next++;
    t.bars[id] = {hwnd, Bar{}};
    SetPropA(hwnd, prop_name(which), id);
    return &t.bars[id].second;
}

// The highest position is where the last page begins: max 50 and page 11 give 50 - 11 + 1 = 40. A
// page larger than the range would put it below min, as min 0, max 5 and page 10 give -4, so it is
// raised to min, because std::clamp needs its bounds in order.
int clamp_pos(const Bar& b, int pos) {
    int hi = b.page > 0 ? b.max - b.page + 1 : b.max;
    return std::clamp(pos, b.min, std::max(b.min, hi));
}

gdi::look::ScrollBar look_of(const Bar& b, bool enabled, int pressed) {
    gdi::look::ScrollBar s;
    s.min = b.min;
    s.max = b.max;
    s.page = b.page;
    s.pos = b.pos;
    s.enabled = enabled && b.arrows_off != ESB_DISABLE_BOTH;
    s.pressed = pressed;
    return s;
}

}  // namespace win::scroll

namespace win::scroll {
namespace {

// The frame's painter asks for a window's bars here.
bool frame_look(HWND hwnd, bool vertical, gdi::look::ScrollBar* out) {
    // Painting makes no entry; a window without one is drawn with Bar's defaults.
    Bar* b = window_bar(hwnd, vertical ? SB_VERT : SB_HORZ, false);
    *out = look_of(b ? *b : Bar{}, IsWindowEnabled(hwnd) != 0, 0);
    return true;
}

// Constructed during static initialization, so the painter has its source without an explicit
// setup call.
struct Registration {
    Registration() { gdi::set_scroll_state_source(frame_look); }
} g_registration;

}  // namespace
}  // namespace win::scroll

using namespace win;
using namespace win::scroll;

int SetScrollPos(HWND hwnd, int which, int pos, BOOL redraw) {
    Bar* b = bar_of(hwnd, which, true);
    if (!b) return 0;
    int old = b->pos;
    b->pos = clamp_pos(*b, pos);
    if (redraw && old != b->pos) repaint(hwnd, which);
    return old;
}

int GetScrollPos(HWND hwnd, int which) {
    Bar* b = bar_of(hwnd, which, false);
    return b ? b->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int which, int min, int max, BOOL redraw) {
    Bar* b = bar_of(hwnd, which, true);
    if (!b) return FALSE;
    b->min = min;
    b->max = max;
    b->pos = clamp_pos(*b, b->pos);
    if (redraw) repaint(hwnd, which);
    return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int which, int* min, int* max) {
    Bar* b = bar_of(hwnd, which, false);
    // A missing bar reports 0 to 0 here, not the 0 to 100 of a default Bar.
    Bar none{0, 0};
    if (!b) b = &none;
    if (min) *min = b->min;
    if (max) *max = b->max;
    return TRUE;
}

int SetScrollInfo(HWND hwnd, int which, const SCROLLINFO* info, BOOL redraw) {
    Bar* b = bar_of(hwnd, which, true);
    if (!b || !info) return 0;
    if (info->fMask & SIF_RANGE) {
        b->min = info->nMin;
        b->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) b->page = static_cast<int>(info->nPage);
    if (info->fMask & SIF_POS) b->pos = info->nPos;
    // Clamping waits until range and page are both stored, since either can move the highest
    // position. It runs without SIF_POS too, because a smaller range can leave the old position
    // outside.
    b->pos = clamp_pos(*b, b->pos);
    if (redraw) repaint(hwnd, which);
    return b->pos;
}

BOOL GetScrollInfo(HWND hwnd, int which, LPSCROLLINFO info) {
    Bar* b = bar_of(hwnd, which, false);
    if (!info || !b) return FALSE;
    if (info->fMask & SIF_RANGE) {
        info->nMin = b->min;
        info->nMax = b->max;
    }
    if (info->fMask & SIF_PAGE) info->nPage = static_cast<UINT>(b->page);
    if (info->fMask & SIF_POS) info->nPos = b->pos;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = b->pos;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int which, BOOL show) {
    if (which == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    // A value other than SB_VERT and SB_HORZ, such as SB_BOTH, picks both styles.
    DWORD bits = which == SB_VERT ? WS_VSCROLL : which == SB_HORZ ? WS_HSCROLL : (WS_VSCROLL | WS_HSCROLL);
    DWORD want = show ? (style | bits) : (style & ~bits);
    if (want != style) {
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(want));
        // The style bits alone do not resize the client area; SWP_FRAMECHANGED has the frame
        // worked out again with or without the bar.
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT which, UINT arrows) {
    Bar* b = bar_of(hwnd, static_cast<int>(which), true);
    if (!b) return FALSE;
    b->arrows_off = arrows;
    repaint(hwnd, static_cast<int>(which));
    return TRUE;
}
