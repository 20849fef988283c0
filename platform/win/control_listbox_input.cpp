// The LISTBOX control's mouse, keys, focus and scroll bar.
#include "control_common.h"
#include "control_listbox.h"

#include "input.h"
#include "queue.h"
#include "window.h"

#include <algorithm>
#include <cctype>

namespace win::listbox {
namespace {

// The common path of clicks, drags and keys. The parent is told last, and only if the model
// reports a change, so its handler finds the new selection already in place.
void choose(HWND hwnd, ListBox& lb, int i, bool shift, bool ctrl) {
    if (!lb.model.valid(i)) return;
    bool changed = lb.model.choose(i, shift, ctrl);
    show_item(hwnd, lb, i);
    ctl::redraw(hwnd);
    if (changed) notify(hwnd, lb, LBN_SELCHANGE);
}

// Moving the caret with a key: in a multiple-selection list only the caret
// moves (Space then toggles); elsewhere the selection follows.
void key_move(HWND hwnd, ListBox& lb, int to) {
    list::Model& m = lb.model;
    if (!m.count()) return;
    // Callers may pass targets outside the list: with three items, Down on item 2 asks for 3 and
    // stays at 2. The empty list has to leave first, since clamp needs its upper bound not to be
    // below the lower.
    to = std::clamp(to, 0, m.count() - 1);
    if (m.mode == list::Mode::multiple) {
        m.caret = to;
        show_item(hwnd, lb, to);
        ctl::redraw(hwnd);
        return;
    }
    // A negative GetKeyState means the key is down. Ctrl is passed as false, so Ctrl with an arrow
    // acts like the arrow alone.
    choose(hwnd, lb, to, GetKeyState(VK_SHIFT) < 0, false);
}

// LBS_WANTKEYBOARDINPUT: the parent may take the key; -2 it did, -1 the
// list goes on, a number moves the caret there.
bool parent_takes(HWND hwnd, ListBox& lb, UINT msg, WPARAM key) {
    if (!(ctl::style_of(hwnd) & LBS_WANTKEYBOARDINPUT)) return false;
    HWND to = lb.notify_to ? lb.notify_to : GetParent(hwnd);
    // The key goes in the low word and the caret index in the high word, where a caret of -1
    // arrives as 0xFFFF.
    LRESULT r = SendMessageA(to, msg, MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(lb.model.caret)),
                             static_cast<LPARAM>(hwnd));
    if (r == -2) return true;
    // An index from the parent also uses up the key, so the caller does nothing more with it.
    if (r >= 0) {
        key_move(hwnd, lb, static_cast<int>(r));
        return true;
    }
    return false;
}

}  // namespace

LRESULT on_input(HWND hwnd, ListBox& lb, UINT msg, WPARAM wp, LPARAM lp) {
    list::Model& m = lb.model;
    switch (msg) {
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        int i = item_at(hwnd, lb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (i >= 0) choose(hwnd, lb, i, (wp & MK_SHIFT) != 0, (wp & MK_CONTROL) != 0);
        // Tracking starts even when the press hit no item, so a drag from the empty space below
        // the items can still pick one.
        lb.tracking = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Dragging with the button down extends an extended selection and
        // moves a single one.
        if (lb.tracking && m.mode != list::Mode::multiple) {
            int i = item_at(hwnd, lb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            // Acts only when the pointer reaches another item. Passing shift in extended mode
            // stretches the range from its anchor; outside the client area item_at gives -1 and
            // the selection stays. Multiple mode is left out because each item crossed would be
            // toggled.
            if (i >= 0 && i != m.caret) choose(hwnd, lb, i, m.mode == list::Mode::extended, false);
        }
        return 0;
    case WM_LBUTTONUP:
        if (lb.tracking) {
            // Cleared first, so the drag is over before the combo box hears of the choice. A
            // release without a press in this list does nothing.
            lb.tracking = false;
            ReleaseCapture();
            if (lb.in_combo) notify(hwnd, lb, kComboChose);
        }
        return 0;
    case WM_LBUTTONDBLCLK: {
        int i = item_at(hwnd, lb, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (i >= 0) notify(hwnd, lb, LBN_DBLCLK);
        return 0;
    }
    case WM_KEYDOWN: {
        if (parent_takes(hwnd, lb, WM_VKEYTOITEM, wp)) return 0;
        // One item less than the view holds, so a neighbour stays visible: ten visible items make
        // a step of nine. The minimum of 1 keeps the keys working in a very low list.
        int page = std::max(1, visible_count(hwnd, lb) - 1);
        int at = m.caret;
        switch (wp) {
        // Without a caret (-1) Up goes to item 0; Down gets there too, as -1 + 1.
        case VK_UP: key_move(hwnd, lb, at < 0 ? 0 : at - 1); return 0;
        case VK_DOWN: key_move(hwnd, lb, at + 1); return 0;
        case VK_PRIOR: key_move(hwnd, lb, at - page); return 0;
        case VK_NEXT: key_move(hwnd, lb, at + page); return 0;
        case VK_HOME: key_move(hwnd, lb, 0); return 0;
        case VK_END: key_move(hwnd, lb, m.count() - 1); return 0;
        case VK_SPACE:
            // Extended mode passes ctrl, so Space toggles the caret item and keeps the rest of the
            // selection.
            if (m.mode != list::Mode::single && m.valid(at))
                choose(hwnd, lb, at, false, m.mode == list::Mode::extended);
            return 0;
        default: return DefWindowProcA(hwnd, msg, wp, lp);
        }
    }
    case WM_CHAR: {
        if (parent_takes(hwnd, lb, WM_CHARTOITEM, wp)) return 0;
        unsigned char c = static_cast<unsigned char>(wp);
        if (c < 0x20 || !has_strings(hwnd)) return 0;
        // The search starts from the caret and wraps: with a, b, c and the caret on c, typing 'a'
        // goes to item 0.
        int i = m.find(std::string(1, static_cast<char>(c)), m.caret, false);
        if (i >= 0) key_move(hwnd, lb, i);
        return 0;
    }
    case WM_SETFOCUS:
        lb.focused = true;
        // Gives the focus frame an item to sit on: the current selection if there is one,
        // otherwise the first item.
        if (m.caret < 0 && m.count()) m.caret = m.current >= 0 ? m.current : 0;
        ctl::redraw(hwnd);
        notify(hwnd, lb, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        lb.focused = false;
        ctl::redraw(hwnd);
        notify(hwnd, lb, LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE: ctl::redraw(hwnd); return 0;
    case WM_VSCROLL: {
        int page = std::max(1, visible_count(hwnd, lb));
        int top = m.top;
        switch (LOWORD(wp)) {
        case SB_LINEUP: top -= 1; break;
        case SB_LINEDOWN: top += 1; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        // Past the end on purpose; the clamp below brings it back to the last full page.
        case SB_BOTTOM: top = m.count(); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: top = HIWORD(wp); break;
        default: return 0;
        }
        // The last top item still fills the view: 30 items with 10 visible stop at 20. Scrolling
        // moves neither caret nor selection.
        m.top = std::clamp(top, 0, std::max(0, m.count() - page));
        update_scroll(hwnd, lb);
        ctl::redraw(hwnd);
        return 0;
    }
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace win::listbox
