// The property sheet's own dialog: its layout, tabs, page switches and
// the OK, Cancel and Apply buttons (property_sheet.h).
#include "property_sheet_state.h"

#include "control_common.h"
#include "control_table.h"
#include "dialog_state.h"
#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_look.h"
#include "gdi_objects.h"
#include "gdi_text.h"
#include "input.h"
#include "journal.h"
#include "paint.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace win::sheet {
namespace {

// These sizes are pixels, unlike the dialog units in the button templates, because layout() places
// everything after the dialog exists.
constexpr int kMargin = 7;
constexpr int kInset = 4;
constexpr int kButtonW = 75;
constexpr int kButtonH = 23;
constexpr int kGap = 6;
// A tab's control id is this plus its page index, so the third tab is 0x3102. tab_proc subtracts
// it again to tell the sheet which page was clicked.
constexpr int kTabBase = 0x3100;

// Guards the map, not the Sheet objects. Those live on the stack of PropertySheetA and are listed
// from WM_INITDIALOG to WM_DESTROY.
std::mutex g_mutex;
std::map<HWND, Sheet*> g_sheets;

// Gives null for a window that is not listed. The lock is gone by the time the caller uses the
// pointer, so handlers may send messages that come back here.
Sheet* sheet_of(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    auto it = g_sheets.find(hwnd);
    return it == g_sheets.end() ? nullptr : it->second;
}

LRESULT notify(Sheet& s, int i, UINT code) {
    Page& p = s.pages[static_cast<size_t>(i)];
    // A page not made yet answers 0, which callers read as consent: 0 does not block a KILLACTIVE
    // and equals PSNRET_NOERROR.
    if (!p.hwnd) return 0;
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.hwnd;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    return SendMessageA(p.hwnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

void set_tab_look(Sheet& s) {
    // Must equal tab_h in layout(), or the tabs and the frame no longer meet. With a line height
    // of 13, h is 21 and the frame starts at y = 28. The shown tab covers 7 up to 29, one pixel
    // over the frame's edge, and the others cover 9 up to 28.
    int h = ctl::line_height(static_cast<HFONT>(SendMessageA(s.hwnd, WM_GETFONT, 0, 0))) + 8;
    for (size_t i = 0; i < s.pages.size(); ++i) {
        HWND t = s.pages[i].tab;
        bool on = static_cast<int>(i) == s.active;
        RECT r;
        GetWindowRect(t, &r);
        POINT at{r.left, r.top};
        ScreenToClient(s.hwnd, &at);
        // tab_proc reads this flag when it paints, to place the title.
        SetWindowLongPtrA(t, GWL_USERDATA, on ? 1 : 0);
        SetWindowPos(t, HWND_TOP, at.x, on ? kMargin : kMargin + 2, r.right - r.left, on ? h + 1 : h - 2,
                     SWP_NOACTIVATE);
        InvalidateRect(t, nullptr, TRUE);
    }
}

bool make_page(Sheet& s, int i) {
    Page& p = s.pages[static_cast<size_t>(i)];
    // A page is made once and then kept, so what the user typed survives switching away and back.
    if (p.hwnd) return true;
    SkDialogTemplate t = *p.tpl;
    // Turns a template that may describe a free-standing window into a plain child. WS_VISIBLE
    // goes too, so the page stays hidden until set_page() shows it, after PSN_SETACTIVE.
    t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE |
                           WS_DISABLED | WS_BORDER | WS_DLGFRAME)) |
              WS_CHILD | DS_CONTROL | DS_3DLOOK;
    t.x = t.y = 0;
    t.caption = nullptr;
    // The page receives a pointer into s.pages and may keep it, so the vector must not grow or
    // shrink while the sheet is up.
    p.hwnd = dlg::create_dialog(p.psp.hInstance, &t, p.name, s.hwnd, p.psp.pfnDlgProc,
                                reinterpret_cast<LPARAM>(&p.psp), false);
    if (!p.hwnd) return false;
    SetWindowPos(p.hwnd, HWND_TOP, s.page_at.x, s.page_at.y, s.page_size.cx, s.page_size.cy, SWP_NOACTIVATE);
    return true;
}

// Leaves the shown page for page i: false when the page refuses to be
// left or the new one cannot be made.
bool set_page(Sheet& s, int i) {
    if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
    // Clicking the tab of the shown page sends no notifications.
    if (i == s.active) return true;
    // Asked before the new page is made, so a refusal leaves no trace of it. At the start active
    // is -1 and there is nobody to ask.
    if (s.active >= 0 && notify(s, s.active, PSN_KILLACTIVE)) return false;
    if (!make_page(s, i)) return false;
    int old = s.active;
    // Set before PSN_SETACTIVE, so a page that asks for the current page while handling it gets
    // itself.
    s.active = i;
    // -1 refuses the switch. The old page is still visible, since nothing has been shown or hidden
    // yet. The first page cannot refuse, as there is no page to go back to.
    if (notify(s, i, PSN_SETACTIVE) == -1 && old >= 0) {
        s.active = old;
        return false;
    }
    Page& p = s.pages[static_cast<size_t>(i)];
    ShowWindow(p.hwnd, SW_SHOW);
    if (old >= 0 && old != i) ShowWindow(s.pages[static_cast<size_t>(old)].hwnd, SW_HIDE);
    set_tab_look(s);
    HWND f = GetFocus();
    // Focus stays put when it is on a visible control of the sheet, such as a button. If it was on
    // the page just hidden, it moves to the new page's first tab stop.
    if (!f || !IsChild(s.hwnd, f) || !IsWindowVisible(f)) {
        if (HWND first = GetNextDlgTabItem(p.hwnd, 0, FALSE)) goto_dialog_control(s.hwnd, first);
    }
    return true;
}

void enable_apply(Sheet& s) {
    // One changed page is enough: PSM_UNCHANGED from one page leaves Apply enabled while another
    // still has changes.
    bool any = std::any_of(s.pages.begin(), s.pages.end(), [](const Page& p) { return p.changed; });
    EnableWindow(GetDlgItem(s.hwnd, IDC_PSAPPLY), any);
}

// Apply (and OK, `closing`): the shown page is left first; then every page
// that was made is told to apply, in order.
bool apply(Sheet& s, bool closing) {
    if (s.active >= 0 && notify(s, s.active, PSN_KILLACTIVE)) return false;
    for (size_t i = 0; i < s.pages.size(); ++i) {
        // A page that was never made holds no edits, so it has nothing to save.
        if (!s.pages[i].hwnd) continue;
        if (notify(s, static_cast<int>(i), PSN_APPLY) != PSNRET_NOERROR) {
            if (static_cast<int>(i) != s.active) {
                int was = s.active;
                s.active = -1;  // no second KILLACTIVE for the page left above
                if (!set_page(s, static_cast<int>(i))) s.active = was;
            }
            return false;
        }
    }
    s.applied = true;
    for (auto& p : s.pages) p.changed = false;
    enable_apply(s);
    // The sheet stays up after Apply, so the page that heard KILLACTIVE above must be told it is
    // active again. On OK the sheet is about to close.
    if (!closing && s.active >= 0) notify(s, s.active, PSN_SETACTIVE);
    return true;
}

INT_PTR result_of(const Sheet& s) {
    // A restart request outranks the rest, and it counts even when the sheet is then cancelled.
    if (s.restart) return s.restart;
    // Applied stays set, so Cancel after a successful Apply still returns 1.
    return s.applied ? 1 : 0;
}

// Works outwards from the page size to the frame, the client area and the window. For a 300x200
// page, a line height of 13 and three buttons, the frame is (7, 28, 315, 236) and the page sits at
// (11, 32). The button row is 3 * 75 + 2 * 6 = 237 wide, the client area 322x273, and the buttons
// start at x = 78. It must run before the first set_page(), which needs page_at and the tab
// windows.
void layout(Sheet& s) {
    HWND hwnd = s.hwnd;
    int tab_h = ctl::line_height(static_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0))) + 8;
    s.frame = RECT{kMargin, kMargin + tab_h, kMargin + 2 * kInset + s.page_size.cx,
                   kMargin + tab_h + 2 * kInset + s.page_size.cy};
    s.page_at = POINT{s.frame.left + kInset, s.frame.top + kInset};
    bool help = (s.flags & PSH_HASHELP) != 0;
    bool apply_btn = !(s.flags & PSH_NOAPPLYNOW);
    int buttons = 2 + (apply_btn ? 1 : 0) + (help ? 1 : 0);
    int row_w = buttons * kButtonW + (buttons - 1) * kGap;
    int cw = std::max(static_cast<int>(s.frame.right) + kMargin, row_w + 2 * kMargin);
    int y = s.frame.bottom + kMargin;
    int ch = y + kButtonH + kMargin;
    RECT wr{0, 0, cw, ch};
    AdjustWindowRectEx(&wr, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    int sx = GetSystemMetrics(SM_CXSCREEN), sy = GetSystemMetrics(SM_CYSCREEN);
    // Centres the sheet. The lower bound of 0 keeps its title bar on the screen when the sheet is
    // larger than the screen.
    SetWindowPos(hwnd, 0, std::max(0, (sx - w) / 2), std::max(0, (sy - h) / 2), w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    int x = cw - kMargin - row_w;
    for (int id : {IDOK, IDCANCEL, IDC_PSAPPLY, IDC_PSHELP}) {
        HWND b = GetDlgItem(hwnd, id);
        if ((id == IDC_PSAPPLY && !apply_btn) || (id == IDC_PSHELP && !help)) {
            ShowWindow(b, SW_HIDE);
            // Skips the step of x, so a hidden button leaves no gap in the row.
            continue;
        }
        // Help is made without WS_VISIBLE and appears only through this call.
        ShowWindow(b, SW_SHOWNA);
        MoveWindow(b, x, y, kButtonW, kButtonH, FALSE);
        x += kButtonW + kGap;
    }
    // The tabs, each as wide as its title.
    HDC dc = GetDC(hwnd);
    // Text is measured in whatever font the DC holds, so the dialog's font has to be selected for
    // the widths to fit the painted titles.
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
    int tx = kMargin;
    for (size_t i = 0; i < s.pages.size(); ++i) {
        SIZE ext{0, 0};
        const std::string& t = s.pages[i].title;
        GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &ext);
        // The title is drawn centred, so the 12 extra pixels leave 6 on each side.
        int tw = ext.cx + 12;
        s.pages[i].tab = CreateWindowA("SkSheetTab", t.c_str(), WS_CHILD | WS_VISIBLE, tx, kMargin + 2, tw, tab_h - 2,
                                       hwnd, static_cast<HMENU>(kTabBase + i), 0, nullptr);
        SendMessageA(s.pages[i].tab, WM_SETFONT, SendMessageA(hwnd, WM_GETFONT, 0, 0), 0);
        tx += tw;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
}

void paint(Sheet& s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(s.hwnd, &ps);
    RECT f = s.frame;
    DrawEdge(dc, &f, EDGE_RAISED, BF_RECT | BF_SOFT);
    EndPaint(s.hwnd, &ps);
}

// A tab: raised on three sides, its title in the middle; the shown page's
// tab stands taller and joins the page's frame.
LRESULT CALLBACK tab_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCHITTEST: return HTCLIENT;
    case WM_LBUTTONDOWN: {
        HWND sheet = GetParent(hwnd);
        // The tab does not change its own look. set_tab_look() does that once the switch has
        // succeeded, so a refused click leaves the tabs as they were.
        SendMessageA(sheet, PSM_SETCURSEL, static_cast<WPARAM>(GetDlgCtrlID(hwnd) - kTabBase), 0);
        return 0;
    }
    case WM_SETFONT: SetPropA(hwnd, "SkTabFont", static_cast<HANDLE>(wp)); return 0;
    // WM_PAINT fills the whole client area itself; erasing first would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        ctl::Paint p(hwnd, static_cast<HFONT>(GetPropA(hwnd, "SkTabFont")));
        HDC dc = p.dc();
        RECT r = p.client();
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        RECT e = r;
        DrawEdge(dc, &e, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
        std::string t = window_text(hwnd);
        SetBkMode(dc, TRANSPARENT);
        RECT tr = r;
        // Shortening the rectangle by 2 moves the centred title of the shown tab up by 1 pixel.
        tr.bottom -= GetWindowLongPtrA(hwnd, GWL_USERDATA) ? 2 : 0;
        DrawTextA(dc, t.c_str(), -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// The constructor runs during static initialization, so the class is there before a sheet creates
// its tabs.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = tab_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "SkSheetTab";
        register_system_class(&wc);
    }
} g_registration;

// A dialog procedure's return value says only whether it handled the message. The answer for the
// sender goes through DWL_MSGRESULT.
void set_result(HWND hwnd, LRESULT r) { SetWindowLongA(hwnd, DWL_MSGRESULT, static_cast<LONG>(r)); }

}  // namespace

bool sheet_keys(HWND sheet, const MSG& m) {
    if (m.message != WM_KEYDOWN || m.wParam != VK_TAB || GetKeyState(VK_CONTROL) >= 0) return false;
    Sheet* s = sheet_of(sheet);
    if (!s || s->pages.empty()) return false;
    int n = static_cast<int>(s->pages.size());
    // Adding n - 1 steps back without going negative: with three pages, back from 0 is (0 + 2) % 3
    // = 2, and forward from 2 is 3 % 3 = 0.
    int to = (s->active + (GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1)) % n;
    set_page(*s, to);
    // The key counts as used even if the page refused to be left, so it does not reach the
    // ordinary Tab handling.
    return true;
}

BOOL CALLBACK sheet_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Sheet* s = sheet_of(hwnd);
    switch (msg) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<Sheet*>(lp);
        s->hwnd = hwnd;
        {
            // The lock must end before layout() and set_page(). Both send messages that re-enter
            // this procedure, and sheet_of() would then wait for a mutex its own thread holds.
            std::lock_guard lock(g_mutex);
            g_sheets[hwnd] = s;
        }
        journal_add("property sheet \"" + journal_escape(s->title) + "\"");
        layout(*s);
        if (!set_page(*s, s->start)) {
            // This -1 becomes the return value of PropertySheetA.
            EndDialog(hwnd, -1);
            return FALSE;
        }
        // FALSE keeps the focus set_page() has set; TRUE would let the dialog manager choose a
        // control.
        return FALSE;
    }
    case WM_DESTROY: {
        std::lock_guard lock(g_mutex);
        g_sheets.erase(hwnd);
        return FALSE;
    }
    default: break;
    }
    // Messages that arrive before WM_INITDIALOG or after WM_DESTROY find no Sheet and get the
    // default handling.
    if (!s) return FALSE;
    switch (msg) {
    case WM_PAINT: paint(*s); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            if (apply(*s, true)) EndDialog(hwnd, result_of(*s));
            return TRUE;
        case IDCANCEL:
            for (size_t i = 0; i < s->pages.size(); ++i) notify(*s, static_cast<int>(i), PSN_RESET);
            EndDialog(hwnd, result_of(*s));
            return TRUE;
        case IDC_PSAPPLY: apply(*s, false); return TRUE;
        case IDC_PSHELP:
            if (s->active >= 0) notify(*s, s->active, PSN_HELP);
            return TRUE;
        default: return FALSE;
        }
    case PSM_SETCURSEL: {
        int i = static_cast<int>(wp);
        // A handle in lp takes precedence over the index in wp. If no page has that handle, the
        // index is used.
        if (lp)
            for (size_t k = 0; k < s->pages.size(); ++k)
                if (s->pages[k].handle == static_cast<HPROPSHEETPAGE>(lp)) i = static_cast<int>(k);
        set_result(hwnd, set_page(*s, i));
        return TRUE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED:
        for (auto& p : s->pages)
            if (p.hwnd == static_cast<HWND>(wp)) p.changed = msg == PSM_CHANGED;
        enable_apply(*s);
        return TRUE;
    case PSM_RESTARTWINDOWS:
        // max keeps an earlier reboot request (3) from being lowered to a restart (2).
        s->restart = std::max(s->restart, ID_PSRESTARTWINDOWS);
        return TRUE;
    case PSM_REBOOTSYSTEM:
        s->restart = ID_PSREBOOTSYSTEM;
        return TRUE;
    case PSM_CANCELTOCLOSE:
        EnableWindow(GetDlgItem(hwnd, IDCANCEL), FALSE);
        SetDlgItemTextA(hwnd, IDOK, "Close");
        return TRUE;
    case PSM_QUERYSIBLINGS:
        for (auto& p : s->pages) {
            if (!p.hwnd) continue;
            // Pages are asked in order, and the first nonzero answer ends the round.
            if (LRESULT r = SendMessageA(p.hwnd, PSM_QUERYSIBLINGS, wp, lp)) {
                set_result(hwnd, r);
                return TRUE;
            }
        }
        set_result(hwnd, 0);
        return TRUE;
    case PSM_APPLY: set_result(hwnd, apply(*s, false)); return TRUE;
    case PSM_PRESSBUTTON: {
        int id = wp == PSBTN_OK ? IDOK : wp == PSBTN_CANCEL ? IDCANCEL : wp == PSBTN_APPLYNOW ? IDC_PSAPPLY : IDC_PSHELP;
        // Posted, not sent, so a page that presses a button from one of its own handlers gets to
        // return before the sheet applies or closes.
        PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(hwnd, id)));
        return TRUE;
    }
    case PSM_GETCURRENTPAGEHWND:
        set_result(hwnd, s->active >= 0 ? static_cast<LRESULT>(s->pages[static_cast<size_t>(s->active)].hwnd) : 0);
        return TRUE;
    case PSM_SETTITLEA: {
        const char* t = reinterpret_cast<const char*>(lp);
        std::string title = t ? t : "";
        SetWindowTextA(hwnd, ((wp & PSH_PROPTITLE) ? title + " Properties" : title).c_str());
        return TRUE;
    }
    default: return FALSE;
    }
}

}  // namespace win::sheet
