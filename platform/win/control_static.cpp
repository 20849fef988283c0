// STATIC: labels (left, centred, right, wrapped unless simple or told not
// to), icons, filled rectangles, frames and etched lines, and owner-drawn
// statics. A label's text is drawn in the colours its parent answers to
// WM_CTLCOLORSTATIC; clicks go through to what lies below unless
// SS_NOTIFY asks for STN_CLICKED.
#include "control_common.h"
#include "control_table.h"

#include "dialog.h"
#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_look.h"
#include "gdi_objects.h"
#include "gdi_shapes.h"
#include "gdi_sys_colours.h"
#include "input.h"
#include "queue.h"
#include "window.h"

namespace win {
namespace {

// State of one window, held in table(). Both handles are only borrowed: nothing here deletes them,
// so whoever sent them still owns them, and 0 means none has been set.
struct Static {
    HFONT font = 0;
    HICON icon = 0;
};

// Made on first use and never deleted, so a message that arrives while the process is shutting
// down still finds a live table.
ControlTable<Static>& table() {
    static auto* t = new ControlTable<Static>();
    return *t;
}

// The system's icons, 32 pixels square, as a person knows them: a red
// disc with a white cross, a question mark, an exclamation mark on yellow,
// an "i" on blue; any other icon is a sunken square where it stands.
void draw_icon(HDC dc, HICON icon) {
    struct Look {
        LPCSTR id;
        COLORREF disc;
        COLORREF ink;
        const char* mark;
    };
    const Look looks[] = {{IDI_HAND, RGB(255, 0, 0), RGB(255, 255, 255), "X"},
                          {IDI_QUESTION, RGB(255, 255, 255), RGB(0, 0, 255), "?"},
                          {IDI_EXCLAMATION, RGB(255, 255, 0), RGB(0, 0, 0), "!"},
                          {IDI_ASTERISK, RGB(255, 255, 255), RGB(0, 0, 255), "i"}};
    for (const Look& l : looks) {
        // The match is by handle, so it relies on LoadIconA giving the same handle for a system
        // icon each time. A zero icon is skipped even if LoadIconA also gave 0, and so ends as the
        // sunken square.
        if (!icon || icon != LoadIconA(0, l.id)) continue;
        HBRUSH b = CreateSolidBrush(l.disc);
        HGDIOBJ ob = SelectObject(dc, b);
        HGDIOBJ op = SelectObject(dc, GetStockObject(BLACK_PEN));
        Ellipse(dc, 1, 1, 31, 31);
        // The old brush and pen go back first, because an object must not be deleted while it is
        // still selected into a device context.
        SelectObject(dc, ob);
        SelectObject(dc, op);
        DeleteObject(b);
        // A negative height asks for characters 20 units high rather than a line cell of 20; 700
        // is the weight of bold.
        HFONT f = CreateFontA(-20, 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        HGDIOBJ of = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, l.ink);
        RECT r{0, 0, 32, 32};
        DrawTextA(dc, l.mark, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, of);
        DeleteObject(f);
        return;
    }
    RECT box{0, 0, 32, 32};
    DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
}

void paint(HWND hwnd, Static& s) {
    DWORD style = ctl::style_of(hwnd);
    DWORD k = style & SS_TYPEMASK;
    ctl::Paint p(hwnd, s.font);
    HDC dc = p.dc();
    if (!dc) return;
    RECT r = p.client();
    // Shapes and owner-drawn statics return from inside the switch, so only icons and labels go on
    // to ask for the parent's colours.
    switch (k) {
    case SS_BLACKRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: FillRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_BLACKFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_ETCHEDHORZ: DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT); return;
    case SS_OWNERDRAW: {
        // Zeroed first, so itemID, itemState and itemData reach the parent as 0. The record lives
        // on this stack, which is enough because SendMessageA returns only after the parent has
        // handled it.
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_STATIC;
        di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        di.itemAction = ODA_DRAWENTIRE;
        di.hwndItem = hwnd;
        di.hDC = dc;
        di.rcItem = r;
        SendMessageA(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        return;
    }
    default: break;
    }
    HBRUSH brush = ctl::colours(hwnd, dc, WM_CTLCOLORSTATIC);
    // The background must be filled here, as static_proc answers WM_ERASEBKGND without painting.
    FillRect(dc, &r, brush);
    if (k == SS_ICON) {
        draw_icon(dc, s.icon);
        return;
    }
    UINT format = DT_EXPANDTABS;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // Style 0x81 gives k = 1 (SS_CENTER) with SS_NOPREFIX, so the text is centred and wrapped and
    // "&" is drawn as it stands. SS_LEFT is 0 and can only be found by equality; SS_SIMPLE,
    // SS_LEFTNOWORDWRAP and unlisted kinds end as one line.
    if (k == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (k == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (k == SS_LEFT) format |= DT_WORDBREAK;
    else format |= DT_SINGLELINE;
    std::string text = window_text(hwnd);
    if (!IsWindowEnabled(hwnd)) {
        gdi::look::static_text(dc, r, text, format, true);
        return;
    }
    // Keeps the text from painting its own background boxes over the brush just laid down.
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), -1, &r, format);
}

// The state exists from WM_NCCREATE to WM_NCDESTROY. Messages outside that span get default
// handling, so the cases below may use s without a test.
LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Static* s = table().get(hwnd);
    if (!s) {
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        s = table().make(hwnd);
    }
    switch (msg) {
    case WM_NCDESTROY:
        // This frees the state, so s must not be used afterwards; the default handler needs only
        // the window handle.
        table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCHITTEST:
        if (!(ctl::style_of(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_LBUTTONDOWN:
        // Tested again because a button message can be sent straight to the window without any hit
        // test.
        if (ctl::style_of(hwnd) & SS_NOTIFY) ctl::notify(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (ctl::style_of(hwnd) & SS_NOTIFY) ctl::notify(hwnd, STN_DBLCLK);
        return 0;
    case WM_SETTEXT: {
        // The default handler stores the text first, so that the repaint reads the new one.
        LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
        ctl::redraw(hwnd);
        return r;
    }
    case STM_SETICON: {
        HICON old = s->icon;
        s->icon = static_cast<HICON>(wp);
        ctl::redraw(hwnd);
        // The former icon goes back to the sender, who may then free it.
        return static_cast<LRESULT>(old);
    }
    case STM_GETICON: return static_cast<LRESULT>(s->icon);
    case WM_SETFONT:
        s->font = static_cast<HFONT>(wp);
        if (lp) ctl::redraw(hwnd);
        return 0;
    case WM_GETFONT: return static_cast<LRESULT>(s->font);
    case WM_ENABLE: ctl::redraw(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd, *s); return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// The constructor of g_registration registers the class during static initialisation, before any
// code has to ask for it.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        // Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive and STN_DBLCLK would not be sent.
        // The redraw flags repaint the whole control on a size change, which moves centred and
        // wrapped text.
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = static_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "STATIC";
        register_system_class(&wc);
    }
} g_registration;

}  // namespace
}  // namespace win
