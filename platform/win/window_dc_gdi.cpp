// The paint seam (window_dc.h) on the GDI: window contexts on the surface
// of their top-level window, the class brush for WM_ERASEBKGND, and the
// GDI's look of frames, captions, menu bars and scroll bars for
// WM_NCPAINT (gdi_window_look.h), and a person's display (display.h) when
// there is one.
#include "display.h"
#include "gdi_device.h"
#include "gdi_display_list.h"
#include "gdi_window_look.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_dc.h"
#include "gdi_look.h"
#include "gdi_objects.h"
#include "gdi_sys_colours.h"
#include "gdi_window_dc.h"
#include "input.h"
#include "menu.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"
#include "window_dc.h"

#include <string>

namespace win {
namespace {

HDC get_dc(const DcRequest& r) {
    if (!r.hwnd) return gdi::screen_dc_create();
    WindowGeometry g, tg;
    if (!window_geometry(r.hwnd, &g) || !window_geometry(r.top, &tg)) return 0;
    int tw = tg.window.right - tg.window.left, th = tg.window.bottom - tg.window.top;
    if (!gdi::window_surface_of(r.top) && !gdi::window_surface(r.top, tw, th)) return 0;
    gdi::WindowDcPlace place;
    place.hwnd = r.hwnd;
    place.top = r.top;
    place.origin = POINT{r.origin.x - tg.window.left, r.origin.y - tg.window.top};
    const RECT& area = r.whole_window ? g.window : g.client;
    place.size = SIZE{area.right - area.left, area.bottom - area.top};
    std::vector<RECT> rects;
    for (const RECT& c : r.clip.rects()) rects.push_back(rect_offset(c, place.origin.x, place.origin.y));
    place.visible = gdi::Region(rects);
    return gdi::window_dc_create(place);
}

// A person's display (display.h): top-level windows appear on it, their
// pictures follow every paint, and its mouse and keys come back as input.
void to_screen(HWND top, int& x, int& y) {
    WindowGeometry g;
    if (!window_geometry(top, &g)) return;
    x += g.window.left;
    y += g.window.top;
}

const display::Sink kSink = [] {
    display::Sink s;
    s.mouse_move = [](HWND top, int x, int y) {
        to_screen(top, x, y);
        inject_mouse_move(POINT{x, y});
    };
    s.mouse_button = [](HWND top, int x, int y, int button, bool down) {
        to_screen(top, x, y);
        inject_mouse_button(POINT{x, y}, button == 3 ? MouseButton::right : button == 2 ? MouseButton::middle : MouseButton::left,
                            down);
    };
    s.key = [](HWND, UINT vk, bool down) { inject_key(vk, down); };
    s.close = [](HWND top) { PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0); };
    return s;
}();

bool display_on() {
    static const bool on = display::wanted() && display::start(kSink);
    return on;
}

void show_on_display(HWND top) {
    if (!display_on()) return;
    WindowGeometry g;
    if (!window_geometry(top, &g) || g.top != top) return;
    display::window_place(top, g.window, window_text(top));
    display::window_show(top, g.visible);
    if (auto p = gdi::window_surface_of(top)) display::window_update(top, *p);
}

int release_dc(HWND hwnd, HDC dc) {
    bool ok = gdi::window_dc_release(dc);
    if (ok && hwnd && display_on()) {
        WindowGeometry g;
        if (window_geometry(hwnd, &g))
            if (auto p = gdi::window_surface_of(g.top)) display::window_update(g.top, *p);
    }
    return ok ? 1 : 0;
}

void erase_background(HWND, HDC dc, HBRUSH brush) {
    RECT box;
    if (GetClipBox(dc, &box) == 0) return;
    FillRect(dc, &box, brush);
}

// The frame, caption, menu bar and scroll bars, from the window's state.
void paint_nonclient(HWND hwnd, HDC dc) { gdi::paint_window_frame(hwnd, dc); }

LRESULT ctl_color(UINT msg, HDC dc, HWND) {
    // Controls on dialogs and boxes take the button face, edits and lists
    // the window colour, as Windows 95 paints them.
    bool face = msg == WM_CTLCOLORDLG || msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORMSGBOX;
    int colour = face ? COLOR_BTNFACE : msg == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(colour));
    return static_cast<LRESULT>(GetSysColorBrush(colour));
}

void window_changed(HWND hwnd, WindowChange what) {
    WindowGeometry g;
    bool top = window_geometry(hwnd, &g) && g.top == hwnd;
    switch (what) {
    case WindowChange::created:
    case WindowChange::resized:
        if (top) gdi::window_surface(hwnd, g.window.right - g.window.left, g.window.bottom - g.window.top);
        if (top) show_on_display(hwnd);
        break;
    case WindowChange::moved:
    case WindowChange::shown:
    case WindowChange::hidden:
    case WindowChange::text:
        if (top) show_on_display(hwnd);
        break;
    case WindowChange::destroyed:
        if (display_on()) display::window_destroy(hwnd);
        gdi::window_surface_drop(hwnd);
        gdi::display_list_forget(hwnd);
        break;
    default: break;
    }
}

const PaintBackend kBackend = [] {
    PaintBackend b;
    b.get_dc = get_dc;
    b.release_dc = release_dc;
    b.erase_background = erase_background;
    b.paint_nonclient = paint_nonclient;
    b.ctl_color = ctl_color;
    b.window_changed = window_changed;
    return b;
}();

struct Install {
    Install() { set_paint_backend(&kBackend); }
} g_install;

}  // namespace
}  // namespace win
