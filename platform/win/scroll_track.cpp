// Tracking a press on a scroll bar (a window's own or a SCROLLBAR
// control's) until the button is let go, in a loop of its own that keeps
// the thread's other messages going, as Windows does.
#include "scroll_bars.h"

#include "clock.h"
#include "input.h"
#include "queue.h"
#include "system_metrics.h"
#include "task_internal.h"
#include "timer.h"
#include "window.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <algorithm>

namespace win::scroll {
namespace {

constexpr UINT kFirstRepeat = 300;
constexpr UINT kRepeat = 50;

enum class Part { none, line_up, line_down, page_up, page_down, thumb };

// Lengths in pixels along the bar, measured from its top or left end.
struct Geometry {
    int length = 0;
    int arrow = 0;
    gdi::look::Thumb thumb;
};

Geometry geometry_of(bool vertical, const RECT& r, const Bar& b) {
    Geometry g;
    g.length = vertical ? r.bottom - r.top : r.right - r.left;
    int thick = vertical ? r.right - r.left : r.bottom - r.top;
    // Arrows are as long as the bar is thick, but share a short bar equally: 16 thick and 20 long
    // gives two of 10 and no shaft.
    g.arrow = std::min(thick, g.length / 2);
    g.thumb = gdi::look::scroll_thumb(g.length, thick, look_of(b, true, 0));
    return g;
}

Part part_at(const Geometry& g, int o) {
    if (o < 0 || o >= g.length) return Part::none;
    if (o < g.arrow) return Part::line_up;
    if (o >= g.length - g.arrow) return Part::line_down;
    // A thumb of size 0 means none is shown, and a press on the shaft then does nothing.
    if (g.thumb.size == 0) return Part::none;
    if (o < g.thumb.start) return Part::page_up;
    if (o >= g.thumb.start + g.thumb.size) return Part::page_down;
    return Part::thumb;
}

WORD code_of(Part p) {
    switch (p) {
    case Part::line_up: return SB_LINEUP;
    case Part::line_down: return SB_LINEDOWN;
    case Part::page_up: return SB_PAGEUP;
    case Part::page_down: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
    }
}

// Returns a copy read afresh, because the target may move the bar while it handles a scroll
// message.
Bar current(HWND state_hwnd, int which) {
    Bar* b = which == SB_CTL ? control_bar(state_hwnd) : window_bar(state_hwnd, which, false);
    return b ? *b : Bar{};
}

}  // namespace

// Sends codes to the target but does not change the bar; moving the position is the target's part.
// The loop ends on button release, WM_QUIT or loss of the capture. Both bar and pt are compared
// with the pt of later messages, so they are screen coordinates, as nc_click passes them.
void track(HWND capture, HWND target, HWND control, UINT msg, bool vertical, RECT bar, POINT pt, bool,
           const Bar& start_state) {
    HWND state_hwnd = control ? control : capture;
    int which = control ? SB_CTL : (vertical ? SB_VERT : SB_HORZ);
    if (start_state.max <= start_state.min || start_state.arrows_off == ESB_DISABLE_BOTH) return;
    auto along = [&](POINT p) { return vertical ? p.y - bar.top : p.x - bar.left; };
    Geometry g = geometry_of(vertical, bar, start_state);
    Part part = part_at(g, along(pt));
    if (part == Part::none) return;
    auto send = [&](WORD code, int pos) {
        SendMessageA(target, msg, MAKEWPARAM(code, static_cast<WORD>(pos)), static_cast<LPARAM>(control));
    };
    // Distance from the thumb's start to the press, taken off each later offset so that the thumb
    // does not jump to the pointer.
    int grab = along(pt) - g.thumb.start;
    // Starting from the present position means that a press and release without a drag reports it
    // unchanged.
    int thumb_pos = start_state.pos;
    SetCapture(capture);
    UINT_PTR timer = 0;
    if (part != Part::thumb) {
        send(code_of(part), 0);
        timer = SetTimer(0, 0, kFirstRepeat, nullptr);
    }
    POINT last = pt;
    auto q = wm::current_queue();
    while (GetCapture() == capture) {
        MSG m{};
        bool got;
        {
            // The lock covers just the peek; handlers run by dispatch below must find it free.
            wm::Lock lock(wm::mutex());
            got = wm::peek(lock, *q, m, 0, 0, 0, PM_REMOVE);
        }
        if (!got) {
            task_mark_started();
            wm::Lock lock(wm::mutex());
            // Looks again under the lock that idle_wait is given, since work may have arrived
            // after the peek above.
            if (wm::queue_has_work(*q, clock_now())) continue;
            wm::idle_wait(lock, *q, wm::next_timer_due(*q));
            continue;
        }
        if (m.message == WM_QUIT) {
            // Posted again so that the message loop outside this one also sees the quit.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) {
            last = m.pt;
            if (m.message == WM_LBUTTONUP) break;
            if (m.message == WM_MOUSEMOVE && part == Part::thumb) {
                Bar b = current(state_hwnd, which);
                int track_len = g.length - 2 * g.arrow - g.thumb.size;
                int range = (b.page > 0 ? b.max - b.page + 1 : b.max) - b.min;
                if (track_len > 0 && range > 0) {
                    int o = along(m.pt) - grab - g.arrow;
                    // Maps the thumb's travel onto the range, adding half of track_len to round to
                    // the nearest. With a travel of 52 and a range of 0 to 100, offset 1 gives
                    // (100 + 26) / 52 = 2, where plain division would give 1.
                    int pos = b.min + static_cast<int>((static_cast<long>(std::clamp(o, 0, track_len)) * range + track_len / 2) / track_len);
                    if (pos != thumb_pos) {
                        thumb_pos = pos;
                        send(SB_THUMBTRACK, pos);
                    }
                }
            }
            continue;
        }
        if (m.message == WM_TIMER && !m.hwnd && m.wParam == timer) {
            // The press repeats while the pointer stays on its part.
            Geometry now = geometry_of(vertical, bar, current(state_hwnd, which));
            // Uses the fresh geometry, so paging pauses once the thumb has reached the pointer.
            if (part_at(now, along(last)) == part) send(code_of(part), 0);
            KillTimer(0, timer);
            timer = SetTimer(0, 0, kRepeat, nullptr);
            continue;
        }
        wm::translate(m);
        wm::dispatch(m);
    }
    if (timer) KillTimer(0, timer);
    // A handler may have given the capture to another window, which must keep it.
    if (GetCapture() == capture) ReleaseCapture();
    if (part == Part::thumb) send(SB_THUMBPOSITION, thumb_pos);
    send(SB_ENDSCROLL, 0);
}

void nc_click(HWND hwnd, WPARAM hit, POINT screen) {
    bool vertical = hit == HTVSCROLL;
    RECT c;
    GetClientRect(hwnd, &c);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    // The bar lies just outside the client area, so its near edge is the client's right or bottom
    // edge in screen coordinates.
    RECT bar = vertical ? RECT{o.x + c.right, o.y, o.x + c.right + GetSystemMetrics(SM_CXVSCROLL), o.y + c.bottom}
                        : RECT{o.x, o.y + c.bottom, o.x + c.right, o.y + c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    Bar* b = window_bar(hwnd, vertical ? SB_VERT : SB_HORZ, false);
    Bar state = b ? *b : Bar{};
    track(hwnd, hwnd, 0, vertical ? WM_VSCROLL : WM_HSCROLL, vertical, bar, screen, true, state);
}

}  // namespace win::scroll
