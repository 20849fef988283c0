// The paint seam (window_dc.h) on the GDI: window contexts on the surface
// of their top-level window, the class brush for WM_ERASEBKGND, and the
// plain Windows 95 look of frames, captions, menu bars and scroll bars
// for WM_NCPAINT.
#include "gdi_device.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_dc.h"
#include "gdi_objects.h"
#include "gdi_sys_colours.h"
#include "gdi_window_dc.h"
#include "input.h"
#include "menu.h"
#include "system_metrics.h"
#include "window.h"
#include "window_dc.h"

#include <string>

namespace win {
namespace {

RECT window_size_rect(const WindowGeometry& g) {
    return RECT{0, 0, g.window.right - g.window.left, g.window.bottom - g.window.top};
}

HDC get_dc(const DcRequest& r) {
    if (!r.hwnd) return gdi::screen_dc_create();
    WindowGeometry g, tg;
    if (!window_geometry(r.hwnd, &g) || !window_geometry(r.top, &tg)) return 0;
    int tw = tg.window.right - tg.window.left, th = tg.window.bottom - tg.window.top;
    if (!gdi::window_surface_of(r.top) && !gdi::window_surface(r.top, tw, th)) return 0;
    gdi::WindowDcSpec spec;
    spec.hwnd = r.hwnd;
    spec.top = r.top;
    spec.origin = POINT{r.origin.x - tg.window.left, r.origin.y - tg.window.top};
    const RECT& area = r.whole_window ? g.window : g.client;
    spec.size = SIZE{area.right - area.left, area.bottom - area.top};
    std::vector<RECT> rects;
    for (const RECT& c : r.clip.rects()) rects.push_back(rect_offset(c, spec.origin.x, spec.origin.y));
    spec.visible = gdi::Region(rects);
    return gdi::window_dc_create(spec);
}

int release_dc(HWND, HDC dc) { return gdi::window_dc_release(dc) ? 1 : 0; }

void erase_background(HWND, HDC dc, HBRUSH brush) {
    RECT box;
    if (GetClipBox(dc, &box) == 0) return;
    FillRect(dc, &box, brush);
}

// A raised edge: light on the top and left, dark on the bottom and right.
void raised(HDC dc, RECT r, int light, int dark) {
    RECT t{r.left, r.top, r.right, r.top + 1}, l{r.left, r.top, r.left + 1, r.bottom};
    RECT b{r.left, r.bottom - 1, r.right, r.bottom}, rt{r.right - 1, r.top, r.right, r.bottom};
    FillRect(dc, &t, static_cast<HBRUSH>(light + 1));
    FillRect(dc, &l, static_cast<HBRUSH>(light + 1));
    FillRect(dc, &b, static_cast<HBRUSH>(dark + 1));
    FillRect(dc, &rt, static_cast<HBRUSH>(dark + 1));
}

std::string without_ampersands(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (*p == '\t') break;
        if (*p == '&' && p[1] != '&') continue;
        out += *p;
    }
    return out;
}

void paint_nonclient(HWND hwnd, HDC dc) {
    WindowGeometry g;
    if (!window_geometry(hwnd, &g)) return;
    RECT all = window_size_rect(g);
    RECT client = rect_offset(g.client, -g.window.left, -g.window.top);
    const bool menu_bar = !(g.style & WS_CHILD) && GetMenu(hwnd);
    // The frame never paints over the client area.
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    int border = 0;
    if (g.style & WS_THICKFRAME) border = GetSystemMetrics(SM_CXFRAME);
    else if ((g.style & WS_DLGFRAME) || (g.ex_style & WS_EX_DLGMODALFRAME)) border = GetSystemMetrics(SM_CXDLGFRAME);
    else if (g.style & WS_BORDER) border = 1;
    if (border == 1) {
        FrameRect(dc, &all, static_cast<HBRUSH>(COLOR_WINDOWFRAME + 1));
    } else if (border > 1) {
        RECT frame = all;
        FillRect(dc, &frame, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
        raised(dc, frame, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        RECT inner{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
        raised(dc, inner, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
    }
    int y = border;
    if ((g.style & WS_CAPTION) == WS_CAPTION) {
        int h = GetSystemMetrics(SM_CYCAPTION) - 1;
        RECT cap{border, y, all.right - border, y + h};
        bool active = GetActiveWindow() == hwnd;
        FillRect(dc, &cap, static_cast<HBRUSH>((active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION) + 1));
        std::string title = window_text(hwnd);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        RECT text{cap.left + 4, cap.top, cap.right - 4, cap.bottom};
        DrawTextA(dc, title.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        y += h + 1;
    }
    if (menu_bar) {
        int h = GetSystemMetrics(SM_CYMENU);
        RECT bar{border, y, all.right - border, y + h};
        FillRect(dc, &bar, static_cast<HBRUSH>(COLOR_MENU + 1));
        HMENU menu = GetMenu(hwnd);
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        int x = bar.left + 6;
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = "";
            GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            SetTextColor(dc, GetSysColor((state & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
            std::string shown = without_ampersands(text);
            RECT r{x, bar.top, bar.right, bar.bottom};
            RECT measure = r;
            DrawTextA(dc, shown.c_str(), -1, &measure, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
            DrawTextA(dc, shown.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            x += (measure.right - measure.left) + 14;
        }
        SelectObject(dc, old);
    }
    if (g.style & WS_VSCROLL) {
        RECT sb{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
        FillRect(dc, &sb, static_cast<HBRUSH>(COLOR_SCROLLBAR + 1));
    }
    if (g.style & WS_HSCROLL) {
        RECT sb{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
        FillRect(dc, &sb, static_cast<HBRUSH>(COLOR_SCROLLBAR + 1));
    }
    if (g.ex_style & WS_EX_CLIENTEDGE) {
        RECT edge{client.left - 2, client.top - 2, client.right + 2, client.bottom + 2};
        raised(dc, edge, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
    }
}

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
    switch (what) {
    case WindowChange::created:
    case WindowChange::resized:
        if (window_geometry(hwnd, &g) && g.top == hwnd)
            gdi::window_surface(hwnd, g.window.right - g.window.left, g.window.bottom - g.window.top);
        break;
    case WindowChange::destroyed: gdi::window_surface_drop(hwnd); break;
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
