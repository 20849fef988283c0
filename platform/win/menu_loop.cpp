/*
 * Runs the modal loop that keeps a window's menu bar and popups up until an item is chosen or the
 * menu is dismissed. menu_loop puts a Loop on its stack, publishes it through g_loop and pulls
 * messages itself, handing keys, characters and mouse messages to the handlers here and
 * dispatching the rest. The handlers move the selection through select_bar, set_hot and choose,
 * and end the loop by setting done. Painting reads the same Loop through g_loop, so it must be
 * published before the first popup opens and withdrawn before menu_loop returns.
 */
#include "menu_loop.h"

#include "gdi_dc.h"
#include "gdi_look.h"
#include "input.h"
#include "journal.h"
#include "menu.h"
#include "paint.h"
#include "queue.h"
#include "system_metrics.h"
#include "ui_driver.h"
#include "window.h"
#include "window_dc.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <cctype>
#include <mutex>
#include <string>
#include <vector>

namespace win {
namespace {

// One open popup. The items are copied when the popup opens, so drawing, layout and key moves work
// from one list even if the menu changes meanwhile.
struct Level {
    HMENU menu = 0;
    HWND window = 0;  // the popup window showing it
    // Index of the highlighted item, or -1 while nothing is highlighted, as in a popup just opened
    // by the mouse.
    int hot = -1;
    std::vector<gdi::look::MenuItem> items;
};

struct Loop {
    HWND owner = 0;
    HMENU bar = 0;
    int bar_hot = -1;
    std::vector<Level> open;  // the popups, outermost first
    bool done = false;
    // True while the last key or button came from the keyboard; a popup opened then gets its first
    // item highlighted.
    bool keyboard = false;
    UINT_PTR command = 0;
    // Kept apart from command because a grayed item records its id too: the id is for the journal,
    // and this flag decides whether WM_COMMAND is posted.
    bool chosen = false;
    std::string walked;
};

// Guards g_loop and the growing and shrinking of its popup list. It is not recursive, and
// popup_proc and menu_bar_open_item take it, so release it before any call that can send a message
// or paint.
std::mutex g_mutex;
Loop* g_loop = nullptr;  // one menu loop at a time, as in Windows

// Reads by position, since separators and popups have no command id to look them up by. Disabled
// counts as grayed here, so either flag keeps an item from being chosen.
std::vector<gdi::look::MenuItem> items_of(HMENU menu) {
    std::vector<gdi::look::MenuItem> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        gdi::look::MenuItem it;
        char text[256] = "";
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT s = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        it.text = text;
        it.separator = (s & MF_SEPARATOR) != 0;
        it.grayed = (s & (MF_GRAYED | MF_DISABLED)) != 0;
        it.checked = (s & MF_CHECKED) != 0;
        it.popup = (s & MF_POPUP) != 0;
        items.push_back(it);
    }
    return items;
}

// The item's text for the journal: '&' dropped and everything from the tab on cut off, so
// "E&xit\tAlt+F4" becomes "Exit".
std::string plain(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i)
        if (text[i] != '&') out += text[i];
    return out;
}

// The menu bar's rectangle in window coordinates.
RECT bar_rect(HWND hwnd) {
    WindowGeometry g;
    if (!window_geometry(hwnd, &g)) return RECT{};
    // Scroll bars and the client edge lie inside the menu bar, so their styles are masked out;
    // otherwise their widths would be counted into the insets and shift or shorten the bar.
    RECT in = nonclient_insets(g.style & ~(WS_VSCROLL | WS_HSCROLL), g.ex_style & ~WS_EX_CLIENTEDGE, false);
    return RECT{in.left, in.top, (g.window.right - g.window.left) - in.right, in.top + GetSystemMetrics(SM_CYMENU)};
}

std::vector<RECT> bar_layout(HWND hwnd, HMENU bar) {
    // The bar lies outside the client area, hence a window DC. Hit testing and popup placement
    // both use this layout, so a popup opens under the item that was hit.
    HDC dc = GetWindowDC(hwnd);
    auto rects = gdi::look::menu_bar_layout(dc, bar_rect(hwnd), items_of(bar));
    ReleaseDC(hwnd, dc);
    return rects;
}

LRESULT CALLBACK popup_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        std::vector<gdi::look::MenuItem> items;
        int hot = -1;
        {
            // The items are copied under the lock and drawn after it is released. A window that is
            // no longer in the list finds nothing and draws an empty menu.
            std::lock_guard lock(g_mutex);
            if (g_loop)
                for (const Level& l : g_loop->open)
                    if (l.window == hwnd) {
                        items = l.items;
                        hot = l.hot;
                    }
        }
        gdi::look::popup_menu(dc, items, hot);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // A click on a popup must not activate it: the owner stays the active window and keeps the
    // keyboard.
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

void register_popup_class() {
    // The class is registered once per process, by the first popup that opens.
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSA wc{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = popup_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "#32768";
        register_system_class(&wc);
    });
}

void redraw_bar(Loop& l) { RedrawWindow(l.owner, nullptr, 0, RDW_FRAME | RDW_UPDATENOW); }

// Closes popups from the innermost outwards until `depth` are left; 0 closes them all. Each is
// taken off the list under the lock but destroyed after it, since DestroyWindow sends messages.
void close_from(Loop& l, size_t depth) {
    while (l.open.size() > depth) {
        HWND w;
        {
            std::lock_guard lock(g_mutex);
            w = l.open.back().window;
            l.open.pop_back();
        }
        if (w) DestroyWindow(w);
    }
}

// Opens the popup of item `index` of the innermost open menu (or of the
// bar when none is open), below or beside it.
void open_popup(Loop& l, HMENU parent, int index, POINT at) {
    HMENU popup = GetSubMenu(parent, index);
    if (!popup) return;
    bool from_bar = parent == l.bar;
    // Sent before the items are read, so that what the owner adds, grays or checks in its handler
    // shows in the popup.
    wm::send(l.owner, WM_INITMENUPOPUP, popup, MAKELPARAM(static_cast<WORD>(index), 0));
    Level lv;
    lv.menu = popup;
    lv.items = items_of(popup);
    HDC dc = GetDC(0);
    SIZE size = gdi::look::popup_menu_size(dc, lv.items);
    ReleaseDC(0, dc);
    register_popup_class();
    // Created without WS_VISIBLE and shown only after the level is on the list; otherwise its
    // first WM_PAINT would find no items.
    lv.window = CreateWindowExA(WS_EX_TOOLWINDOW, "#32768", "", WS_POPUP, at.x, at.y, size.cx, size.cy, l.owner, 0, 0,
                                nullptr);
    (void)from_bar;
    {
        std::lock_guard lock(g_mutex);
        l.open.push_back(lv);
    }
    SetWindowPos(lv.window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void move_hot(Loop& l, int step);

void select_bar(Loop& l, int index, bool open) {
    int n = GetMenuItemCount(l.bar);
    if (n <= 0) return;
    // Wraps in both directions: with two items, -1 gives (-1 % 2 + 2) % 2 = 1 and 2 gives 0, so
    // Left and Right go round the bar.
    index = (index % n + n) % n;
    close_from(l, 0);
    l.bar_hot = index;
    UINT state = GetMenuState(l.bar, static_cast<UINT>(index), MF_BYPOSITION);
    bool popup = state & MF_POPUP;
    // WM_MENUSELECT names a popup by its position and a plain item by its command id.
    WORD item = popup ? static_cast<WORD>(index) : static_cast<WORD>(GetMenuItemID(l.bar, index));
    wm::send(l.owner, WM_MENUSELECT, MAKEWPARAM(item, static_cast<WORD>(state & 0xFF)), static_cast<LPARAM>(l.bar));
    redraw_bar(l);
    if (open && popup) {
        auto rects = bar_layout(l.owner, l.bar);
        WindowGeometry g;
        window_geometry(l.owner, &g);
        RECT r = index < static_cast<int>(rects.size()) ? rects[static_cast<size_t>(index)] : RECT{};
        // The layout is in window coordinates, so the window's origin is added to reach the
        // screen; the popup starts one pixel below the item.
        open_popup(l, l.bar, index, POINT{g.window.left + r.left, g.window.top + r.bottom + 1});
        if (l.keyboard) move_hot(l, 1);
    }
}

// Highlights an item of the innermost popup and tells the owner. An index outside the items sends
// no WM_MENUSELECT but still repaints, which clears the highlight.
void set_hot(Loop& l, int hot) {
    if (l.open.empty()) return;
    Level& lv = l.open.back();
    lv.hot = hot;
    if (hot >= 0 && hot < static_cast<int>(lv.items.size())) {
        UINT state = GetMenuState(lv.menu, static_cast<UINT>(hot), MF_BYPOSITION);
        WORD item = (state & MF_POPUP) ? static_cast<WORD>(hot) : static_cast<WORD>(GetMenuItemID(lv.menu, hot));
        wm::send(l.owner, WM_MENUSELECT, MAKEWPARAM(item, static_cast<WORD>(state & 0xFF)), static_cast<LPARAM>(lv.menu));
    }
    InvalidateRect(lv.window, nullptr, TRUE);
    // Paints at once instead of waiting for the queue to run dry, so the highlight keeps up with
    // the keys and the mouse.
    UpdateWindow(lv.window);
}

void move_hot(Loop& l, int step) {
    if (l.open.empty()) return;
    Level& lv = l.open.back();
    int n = static_cast<int>(lv.items.size());
    if (n == 0) return;
    int h = lv.hot;
    // Steps past separators, at most once round the menu. From Open (0), with a separator at 1 and
    // Recent at 2, Down tries 1, then stops at 2. With nothing highlighted, Down starts at the
    // first item and Up at the last.
    for (int k = 0; k < n; ++k) {
        h = h < 0 ? (step > 0 ? 0 : n - 1) : (h + step + n) % n;
        if (!lv.items[static_cast<size_t>(h)].separator) break;
    }
    set_hot(l, h);
}

// Chooses item `index` of the innermost menu: opens its popup, or ends the
// loop with its command when it is enabled.
void choose(Loop& l, int index) {
    Level& lv = l.open.back();
    if (index < 0 || index >= static_cast<int>(lv.items.size()) || lv.items[static_cast<size_t>(index)].separator) return;
    const auto& it = lv.items[static_cast<size_t>(index)];
    // A popup item keeps the loop running. Its popup opens level with the item's row and overlaps
    // the parent's right edge by 3 pixels. open_popup grows the list, so `lv` and `it` must not be
    // used after it.
    if (it.popup) {
        set_hot(l, index);
        RECT wr;
        GetWindowRect(lv.window, &wr);
        HDC dc = GetDC(0);
        auto rects = gdi::look::popup_menu_layout(dc, lv.items);
        ReleaseDC(0, dc);
        RECT r = rects[static_cast<size_t>(index)];
        open_popup(l, lv.menu, index, POINT{wr.right - 3, wr.top + r.top});
        if (l.keyboard) move_hot(l, 1);
        return;
    }
    // Builds the path for the journal, such as "File > Recent > One": the bar item, the
    // highlighted item of each outer popup, then the item itself. The innermost highlight is left
    // out because `index` already names that item.
    l.walked = plain(items_of(l.bar)[static_cast<size_t>(l.bar_hot)].text);
    for (const Level& o : l.open)
        if (o.hot >= 0 && &o != &l.open.back()) l.walked += " > " + plain(o.items[static_cast<size_t>(o.hot)].text);
    l.walked += " > " + plain(it.text);
    l.command = GetMenuItemID(lv.menu, index);
    // A grayed item closes the menu as well, but without a command.
    l.chosen = !it.grayed;
    l.done = true;
}

// Index of the first item whose letter after its first '&' matches, case-blind: 'X' and 'x' both
// find "E&xit". -1 when there is none.
int mnemonic_in(const std::vector<gdi::look::MenuItem>& items, char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& t = items[i].text;
        size_t a = t.find('&');
        if (a != std::string::npos && a + 1 < t.size() &&
            std::tolower(static_cast<unsigned char>(t[a + 1])) == static_cast<unsigned char>(c))
            return static_cast<int>(i);
    }
    return -1;
}

// A key while the menu is up; true when the loop took it.
void key(Loop& l, UINT vk) {
    l.keyboard = true;
    switch (vk) {
    case VK_ESCAPE:
        if (l.open.empty()) l.done = true;
        else close_from(l, l.open.size() - 1);
        return;
    case VK_MENU:
    case VK_F10: l.done = true; return;
    case VK_LEFT:
        // Inside a nested popup Left returns to its parent. From the first popup or the bar it
        // moves to the neighbouring bar item, which opens only if a popup was open before.
        if (l.open.size() > 1) close_from(l, l.open.size() - 1);
        else select_bar(l, l.bar_hot - 1, !l.open.empty());
        return;
    case VK_RIGHT: {
        if (!l.open.empty()) {
            Level& lv = l.open.back();
            // Right enters a highlighted submenu; on any other item it moves on to the next bar
            // item.
            if (lv.hot >= 0 && lv.items[static_cast<size_t>(lv.hot)].popup) {
                choose(l, lv.hot);
                return;
            }
        }
        select_bar(l, l.bar_hot + 1, !l.open.empty());
        return;
    }
    case VK_DOWN:
    case VK_UP:
        if (l.open.empty()) select_bar(l, l.bar_hot, true);
        else move_hot(l, vk == VK_DOWN ? 1 : -1);
        return;
    case VK_RETURN:
        if (l.open.empty()) select_bar(l, l.bar_hot, true);
        else choose(l, l.open.back().hot);
        return;
    default: return;
    }
}

void character(Loop& l, char c) {
    // A letter is looked up in the innermost popup, or in the bar when no popup is open.
    if (l.open.empty()) {
        int i = mnemonic_in(items_of(l.bar), c);
        if (i >= 0) select_bar(l, i, true);
        return;
    }
    int i = mnemonic_in(l.open.back().items, c);
    if (i >= 0) choose(l, i);
}

void mouse(Loop& l, UINT msg, POINT screen) {
    // A button press or release switches off the keyboard mode, so popups opened by clicks start
    // without a highlight. Mere movement leaves the mode alone.
    if (msg != WM_MOUSEMOVE) l.keyboard = false;
    // Innermost popup first.
    for (size_t d = l.open.size(); d-- > 0;) {
        RECT wr;
        GetWindowRect(l.open[d].window, &wr);
        if (!rect_contains(wr, screen)) continue;
        // Closing the deeper popups makes the one under the pointer the innermost, which choose
        // and set_hot work on.
        close_from(l, d + 1);
        HDC dc = GetDC(0);
        auto rects = gdi::look::popup_menu_layout(dc, l.open[d].items);
        ReleaseDC(0, dc);
        POINT p{screen.x - wr.left, screen.y - wr.top};
        for (size_t i = 0; i < rects.size(); ++i)
            if (rect_contains(rects[i], p)) {
                // The release chooses, not the press. Movement within the highlighted item is
                // ignored, so it causes no repeated WM_MENUSELECT or repaint.
                if (msg == WM_LBUTTONUP) choose(l, static_cast<int>(i));
                else if (l.open.back().hot != static_cast<int>(i)) set_hot(l, static_cast<int>(i));
            }
        return;
    }
    int bar_item = menu_bar_item_at(l.owner, screen);
    if (bar_item >= 0) {
        // Moving to another bar item switches menus. On the current item only a press with no
        // popup open does anything, so the release of the opening click leaves the popup up.
        if (bar_item != l.bar_hot || (msg == WM_LBUTTONDOWN && l.open.empty())) select_bar(l, bar_item, true);
        return;
    }
    if (msg == WM_LBUTTONDOWN) l.done = true;  // a click elsewhere closes
}

}  // namespace

int menu_bar_open_item(HWND hwnd) {
    std::lock_guard lock(g_mutex);
    return g_loop && g_loop->owner == hwnd ? g_loop->bar_hot : -1;
}

int menu_mnemonic_item(HMENU menu, char c) { return mnemonic_in(items_of(menu), c); }

int menu_bar_item_at(HWND hwnd, POINT screen) {
    HMENU bar = GetMenu(hwnd);
    WindowGeometry g;
    if (!bar || !window_geometry(hwnd, &g)) return -1;
    POINT p{screen.x - g.window.left, screen.y - g.window.top};
    auto rects = bar_layout(hwnd, bar);
    for (size_t i = 0; i < rects.size(); ++i)
        if (rect_contains(rects[i], p)) return static_cast<int>(i);
    return -1;
}

void menu_loop(HWND hwnd, int index, bool keyboard) {
    HMENU bar = GetMenu(hwnd);
    if (!bar || GetMenuItemCount(bar) <= 0) return;
    Loop l;
    l.owner = hwnd;
    l.bar = bar;
    l.keyboard = keyboard;
    {
        std::lock_guard lock(g_mutex);
        // A second call while a menu is up, from any thread, returns without sending a message.
        if (g_loop) return;
        g_loop = &l;
    }
    wm::send(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    wm::send(hwnd, WM_INITMENU, bar, 0);
    // Capture brings mouse messages from outside the window here too, so a click elsewhere can
    // close the menu.
    HWND old_capture = SetCapture(hwnd);
    // -1 selects the first bar item without opening it; any other index opens that item's popup.
    select_bar(l, index < 0 ? 0 : index, index >= 0);
    auto q = wm::current_queue();
    // Like a box, a menu still open when the UI driver's script ends
    // closes, so that a test does not hang on it.
    const bool driven = ui_driver_active();
    const unsigned scripts = ui_scripts_ended();
    while (!l.done && IsWindow(hwnd)) {
        // Read before the script's end is asked, so that the wake of a
        // script that ends just after the question is not lost.
        std::uint64_t seen;
        {
            wm::Lock lock(wm::mutex());
            seen = q->wakes;
        }
        if (driven && ui_scripts_ended() != scripts) {
            journal_add("menu closed: the script ended with it open");
            break;
        }
        MSG m{};
        bool got;
        {
            wm::Lock lock(wm::mutex());
            got = wm::peek(lock, *q, m, 0, 0, 0, PM_REMOVE);
            if (got && m.message == WM_QUIT) {
                // The quit is put back into the queue's state, so that the message loop outside
                // this one still ends.
                q->quit = true;
                q->quit_code = static_cast<int>(m.wParam);
                break;
            }
            // Sleeps until a wake or the next timer, but only if no wake came since `seen` was
            // read; otherwise the loop goes round and asks about the script again.
            if (!got && q->wakes == seen) wm::idle_wait(lock, *q, wm::next_timer_due(*q));
        }
        if (!got) continue;
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            key(l, static_cast<UINT>(m.wParam));
            // Translated so that a letter key comes back as a character message, which is where
            // mnemonics are handled.
            wm::translate(m);
            continue;
        }
        if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
            character(l, static_cast<char>(m.wParam));
            continue;
        }
        // Key releases are swallowed, so the owner does not see Alt or F10 come up while the menu
        // is open.
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) continue;
        if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP || m.message == WM_MOUSEMOVE) {
            POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
            ClientToScreen(m.hwnd, &p);
            mouse(l, m.message, p);
            continue;
        }
        wm::dispatch(m);
    }
    close_from(l, 0);
    {
        std::lock_guard lock(g_mutex);
        // Withdrawn before the bar is redrawn below, so that menu_bar_open_item answers -1 and no
        // item is painted as open. `l` also dies with this function.
        g_loop = nullptr;
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (old_capture && IsWindow(old_capture)) SetCapture(old_capture);
    // A handler may have destroyed the owner while the menu was up; then there is nobody left to
    // notify.
    if (!IsWindow(hwnd)) return;
    redraw_bar(l);
    if (l.command || l.chosen)
        journal_add("menu choose " + describe_window(hwnd) + " " + l.walked + (l.chosen ? "" : " (not enabled: no command)"));
    wm::send(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    wm::send(hwnd, WM_EXITMENULOOP, FALSE, 0);
    // Posted, not sent: the owner handles the command after this loop has returned and the menu is
    // gone.
    if (l.chosen) wm::post(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(l.command), 0), 0);
}

}  // namespace win
