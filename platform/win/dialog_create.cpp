// Dialogs made from templates: the frame and font, the controls in
// template order, WM_INITDIALOG and the first focus.
#include "dialog_state.h"

#include "gdi_dc.h"
#include "gdi_objects.h"
#include "gdi_text.h"
#include "input.h"
#include "menu.h"
#include "journal.h"
#include "paint.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <strings.h>

#include <cstdio>

namespace win {

SIZE font_base_units(HFONT font) {
    // Windows' rule: the average width of the 52 letters, rounded, and
    // the font's height.
    HDC dc = GetDC(0);
    HGDIOBJ old = font ? SelectObject(dc, font) : 0;
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE ext{0, 0};
    GetTextExtentPoint32A(dc, kLetters, 52, &ext);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    // Deselecting comes before the font can be deleted: template_pixels deletes its own font right
    // after this function returns.
    if (old) SelectObject(dc, old);
    ReleaseDC(0, dc);
    // The sum of 52 widths divided by 26 is twice the average, so adding 1 before halving rounds
    // it: an extent of 338 gives 13, then (13 + 1) / 2 = 7 for an average of 6.5.
    SIZE units{(ext.cx / 26 + 1) / 2, tm.tmHeight};
    // to_pixels multiplies by these units, so a zero would collapse every control to nothing.
    if (units.cx <= 0) units.cx = 1;
    if (units.cy <= 0) units.cy = 1;
    return units;
}

namespace dlg {
namespace {

// The class of every dialog made without a class of its own.
LRESULT CALLBACK dialog_class_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProcA(hwnd, msg, wp, lp); }

// The static object g_class runs this constructor during static initialisation, so create_dialog
// can fall back on "#32770" without a set-up call.
struct ClassRegistration {
    ClassRegistration() {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = dialog_class_proc;
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "#32770";
        register_system_class(&wc);
    }
} g_class;

// `own` tells the caller whether it must delete the font: true only for one created here, false
// for the stock font, which also stands in when creation fails.
HFONT template_font(const SkDialogTemplate& t, bool* own) {
    *own = false;
    if (!(t.style & DS_SETFONT) || !t.font || !*t.font) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    LOGFONTA lf{};
    // Points become pixels at 96 to the inch, with 36 added to round: 8 points give (768 + 36) /
    // 72 = 11. The minus sign asks for character height rather than cell height.
    lf.lfHeight = -((t.font_size * 96 + 36) / 72);
    lf.lfWeight = 400;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", t.font);
    HFONT f = CreateFontIndirectA(&lf);
    if (!f) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    *own = true;
    return f;
}

RECT to_pixels(SIZE u, int x, int y, int cx, int cy) {
    // Edges are scaled rather than sizes, so items that touch in dialog units also touch in
    // pixels. With u.cx = 7, an item at 0 of width 1 spans 0 to 1 and its neighbour spans 1 to 3.
    return RECT{x * u.cx / 4, y * u.cy / 8, (x + cx) * u.cx / 4, (y + cy) * u.cy / 8};
}

// Where the dialog's window goes, in its parent's client coordinates (the
// screen for a top-level dialog): the template's place from the owner's
// client area, centred with DS_CENTER, kept on the screen.
RECT frame_rect(const SkDialogTemplate& t, SIZE u, HWND owner, DWORD style, DWORD ex_style, bool menu) {
    RECT r = to_pixels(u, t.x, t.y, t.cx, t.cy);
    RECT client{0, 0, r.right - r.left, r.bottom - r.top};
    AdjustWindowRectEx(&client, style, menu, ex_style);
    int w = client.right - client.left, h = client.bottom - client.top;
    // The adjusted rectangle starts at or below zero, so adding its corner puts the client area,
    // not the frame, at the template's place: 10 with a 3-pixel border starts the window at 7.
    POINT at{r.left + client.left, r.top + client.top};
    if (style & WS_CHILD) return RECT{r.left, r.top, r.left + (r.right - r.left), r.top + (r.bottom - r.top)};
    int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    if (t.style & DS_CENTER) {
        at = POINT{(sx - w) / 2, (sy - h) / 2};
    } else if (owner && !(t.style & DS_ABSALIGN)) {
        ClientToScreen(owner, &at);
    }
    // Right and bottom are corrected before left and top, so a dialog too big for the screen keeps
    // its top-left corner in view: 900 wide on 800 gives -100, then 0.
    if (at.x + w > sx) at.x = sx - w;
    if (at.y + h > sy) at.y = sy - h;
    if (at.x < 0) at.x = 0;
    if (at.y < 0) at.y = 0;
    return RECT{at.x, at.y, at.x + w, at.y + h};
}

}  // namespace

SIZE template_pixels(const SkDialogTemplate& t) {
    bool own = false;
    HFONT f = template_font(t, &own);
    SIZE u = font_base_units(f);
    if (own) DeleteObject(f);
    RECT r = to_pixels(u, 0, 0, t.cx, t.cy);
    return SIZE{r.right, r.bottom};
}

std::string template_label(LPCSTR name) {
    if (!name) return "";
    // An integer resource id is no readable string, so it must be caught before the pointer is
    // used as text; id 101 becomes "#101".
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return name;
}

HWND create_dialog(HINSTANCE instance, const SkDialogTemplate* tpl, const std::string& name, HWND owner,
                   DLGPROC proc, LPARAM param, bool modal) {
    if (!tpl) return 0;
    const SkDialogTemplate& t = *tpl;
    auto d = std::make_unique<Dialog>();
    d->modal = modal;
    d->template_name = name;
    d->font = template_font(t, &d->own_font);
    d->units = font_base_units(d->font);
    // WS_VISIBLE is held back so that the window is not seen before its controls exist and
    // WM_INITDIALOG has run; the end of the function looks at t.style again.
    DWORD style = t.style & ~WS_VISIBLE;
    if (modal) style &= ~WS_DISABLED;
    DWORD ex_style = t.ex_style;
    if (t.style & DS_MODALFRAME) ex_style |= WS_EX_DLGMODALFRAME;
    if (t.style & DS_CONTROL) {
        style &= ~(WS_CAPTION | WS_SYSMENU);
        ex_style |= 0x00010000;  // WS_EX_CONTROLPARENT
    }
    HMENU menu = 0;
    // For a child window the menu argument of CreateWindowExA is a control id, so no menu is
    // loaded for one.
    if (t.menu && !(style & WS_CHILD)) menu = LoadMenuA(instance, t.menu);
    RECT r = frame_rect(t, d->units, owner, style, ex_style, menu != 0);
    const char* cls = t.class_name && *t.class_name ? t.class_name : "#32770";
    journal_add("dialog " + (name.empty() ? std::string("(memory)") : name));

    // Ownership of the state leaves this function here and `d` is empty afterwards, which is why
    // the code below asks dialog_of for it.
    set_pending(std::move(d));
    HWND hwnd = CreateWindowExA(ex_style, cls, t.caption ? t.caption : "", style, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, owner, menu,
                                instance, nullptr);
    clear_pending();
    if (!hwnd) return 0;
    if (!name.empty()) set_window_template(hwnd, name.c_str());
    Dialog* raw = dialog_of(hwnd);
    if (!raw) {
        DestroyWindow(hwnd);
        return 0;
    }
    // The procedure is stored only after CreateWindowExA has returned, so WM_SETFONT is the first
    // message this function sends with it in place.
    raw->proc = proc;
    // The procedure hears of the font before the controls exist.
    SendMessageA(hwnd, WM_SETFONT, static_cast<WPARAM>(raw->font), 0);
    for (size_t i = 0; i < t.count; ++i) {
        const SkDialogItem& it = t.items[i];
        RECT c = to_pixels(raw->units, it.x, it.y, it.cx, it.cy);
        // A control is forced to be a child whatever its template style says, since its id travels
        // in the menu argument.
        DWORD cs = (it.style | WS_CHILD) & ~WS_POPUP;
        const char* text = it.text ? it.text : "";
        HWND ctl = CreateWindowExA(it.ex_style | WS_EX_NOPARENTNOTIFY, it.class_name, text, cs, c.left, c.top,
                                   c.right - c.left, c.bottom - c.top, hwnd, static_cast<HMENU>(it.id), instance,
                                   nullptr);
        // One control that fails takes the whole dialog with it, so a caller gets either a
        // complete dialog or 0.
        if (!ctl) {
            journal_add("dialog control " + std::string(it.class_name ? it.class_name : "?") + " " +
                        std::to_string(it.id) + " could not be made");
            DestroyWindow(hwnd);
            return 0;
        }
        SendMessageA(ctl, WM_SETFONT, static_cast<WPARAM>(raw->font), 0);
        // With several default push buttons in the template, the last one wins.
        if (it.class_name && strcasecmp(it.class_name, "button") == 0 && (cs & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            raw->def_id = it.id;
    }
    HWND first = GetNextDlgTabItem(hwnd, 0, FALSE);
    // The state is looked up again after each round of messages, because their handlers may have
    // destroyed the dialog.
    raw = dialog_of(hwnd);
    bool answered = false;
    LRESULT focus_default = raw ? call_dialog_proc(hwnd, *raw, WM_INITDIALOG, static_cast<WPARAM>(first), param,
                                                   &answered)
                                : 0;
    if (!IsWindow(hwnd)) return 0;
    // A nonzero answer leaves the focus to the dialog manager. The first tab stop is searched for
    // again, since the procedure may have disabled or hidden the earlier one.
    if (focus_default) {
        first = GetNextDlgTabItem(hwnd, 0, FALSE);
        if (first) goto_dialog_control(hwnd, first);
    }
    raw = dialog_of(hwnd);
    // A dialog ended during WM_INITDIALOG stays hidden. A modal one is shown even when its
    // template lacks WS_VISIBLE.
    if (raw && !raw->ended && ((t.style & WS_VISIBLE) || modal)) {
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

}  // namespace dlg
}  // namespace win
