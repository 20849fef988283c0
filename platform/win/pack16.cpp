/*
 * Translates a message between the 32-bit and the 16-bit packing. to16 and from16 each return a
 * new triple: a switch first moves the fields of the messages that differ, then the messages of
 * standard controls are renumbered. For the renumbering, control_of finds the kind of the target
 * window and range_of the numbers of that kind. A message that no step matches comes back
 * unchanged. A field moved in one direction must be moved back in the other, so the two functions
 * have to change together.
 */
#include "pack16.h"

#include "menu.h"
#include "messages.h"
#include "wm_state.h"

#include <strings.h>

namespace win::pack {
namespace {

using wm::Lock;

enum class Control { none, edit, listbox, combobox, button, stat };

// Goes by the class name without regard to case, so a program's own class called "Edit" counts as
// an edit control. An unknown window gives none, and its messages keep their numbers. The lock
// covers the comparisons because n points into the class's own string.
Control control_of(HWND hwnd) {
    Lock lock(wm::mutex());
    wm::Window* w = wm::get(hwnd);
    if (!w || !w->cls) return Control::none;
    const char* n = w->cls->name.c_str();
    if (strcasecmp(n, "edit") == 0) return Control::edit;
    if (strcasecmp(n, "listbox") == 0) return Control::listbox;
    if (strcasecmp(n, "combobox") == 0) return Control::combobox;
    if (strcasecmp(n, "button") == 0) return Control::button;
    if (strcasecmp(n, "static") == 0) return Control::stat;
    return Control::none;
}

// The 32-bit numbers of a control's messages: base + n for WM_USER + n,
// for n up to `count`.
struct ControlRange {
    UINT base;
    UINT first;  // lowest n in use
    // The end of the range, itself excluded: with 0x25 for the edit control, n runs from 0 to 0x24
    // and the 32-bit numbers from 0x00B0 to 0x00D4.
    UINT count;
};

ControlRange range_of(Control c) {
    switch (c) {
    case Control::edit: return {0x00B0, 0, 0x25};
    // The base lies one below the first message, as n starts at 1: WM_USER + 1 becomes 0x0180, and
    // 0x017F itself is not translated.
    case Control::listbox: return {0x017F, 1, 0x24};
    case Control::combobox: return {0x0140, 0, 0x19};
    case Control::button: return {0x00F0, 0, 5};
    case Control::stat: return {0x0170, 0, 2};
    default: return {0, 0, 0};
    }
}

constexpr UINT kEmSetSel = 0x00B1;
constexpr UINT kEmLineScroll = 0x00B6;

// A 16-bit word that stands for -1 in a 32-bit value.
LPARAM widen(WORD v) { return v == 0xFFFF ? -1 : static_cast<LPARAM>(v); }

// Makes lParam unsigned for LOWORD and HIWORD. An lParam of -1 yields the word 0xFFFF, which widen
// turns back into -1.
WPARAM u(LPARAM v) { return static_cast<WPARAM>(v); }

}  // namespace

Msg to16(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (msg == WM_COMMAND) return {msg, LOWORD(wp), MAKELONG(LOWORD(u(lp)), HIWORD(wp))};
        // The reverse of WM_COMMAND: here the high word of wParam, the position, goes low and the
        // control goes high.
        return {msg, LOWORD(wp), MAKELONG(HIWORD(wp), LOWORD(u(lp)))};
    case WM_ACTIVATE:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        return {msg, LOWORD(wp), MAKELONG(LOWORD(u(lp)), HIWORD(wp))};
    case WM_MENUCHAR:
        return {msg, LOWORD(wp), MAKELONG(HIWORD(wp), LOWORD(u(lp)))};
    case WM_PARENTNOTIFY:
        // Only these two events carry a child window in lParam and its id beside the event. For
        // the mouse events lParam holds coordinates and must stay whole.
        if (LOWORD(wp) == WM_CREATE || LOWORD(wp) == WM_DESTROY)
            return {msg, LOWORD(wp), MAKELONG(LOWORD(u(lp)), HIWORD(wp))};
        return {msg, LOWORD(wp), lp};
    case WM_MDISETMENU:
        return {msg, 1, MAKELONG(LOWORD(wp), LOWORD(u(lp)))};
    case WM_MENUSELECT: {
        WORD flags = HIWORD(wp);
        HMENU menu = static_cast<HMENU>(lp);
        WORD item = LOWORD(wp);
        // 0xFFFF means that the menu closed. It has the MF_POPUP bit set as well, so it is ruled
        // out before that bit is tested.
        if (flags != 0xFFFF && (flags & MF_POPUP)) item = static_cast<WORD>(GetSubMenu(menu, item));
        return {msg, item, MAKELONG(flags, static_cast<WORD>(menu))};
    }
    default: break;
    }
    // The colour messages are consecutive, so the distance from the first is the 16-bit kind:
    // WM_CTLCOLORBTN gives 3, CTLCOLOR_BTN.
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC)
        return {WM_CTLCOLOR, wp, MAKELONG(LOWORD(u(lp)), static_cast<WORD>(msg - WM_CTLCOLORMSGBOX))};
    Control c = control_of(hwnd);
    ControlRange r = range_of(c);
    if (r.count && msg >= r.base + r.first && msg < r.base + r.count) {
        UINT m16 = WM_USER + (msg - r.base);
        if (c == Control::edit && msg == kEmSetSel)
            return {m16, 0, MAKELONG(LOWORD(wp), LOWORD(u(lp)))};
        // The words go the other way round than for the selection: the line count from lParam is
        // low, the columns from wParam high.
        if (c == Control::edit && msg == kEmLineScroll)
            return {m16, 0, MAKELONG(LOWORD(u(lp)), LOWORD(wp))};
        return {m16, wp, lp};
    }
    return {msg, wp, lp};
}

Msg from16(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    const WORD lo = LOWORD(u(lp)), hi = HIWORD(u(lp));
    switch (msg) {
    case WM_COMMAND:
    case WM_ACTIVATE:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
        return {msg, MAKEWPARAM(LOWORD(wp), hi), static_cast<LPARAM>(lo)};
    case WM_VSCROLL:
    case WM_HSCROLL:
        return {msg, MAKEWPARAM(LOWORD(wp), lo), static_cast<LPARAM>(hi)};
    case WM_MENUCHAR:
        return {msg, MAKEWPARAM(LOWORD(wp), lo), static_cast<LPARAM>(hi)};
    case WM_PARENTNOTIFY:
        if (LOWORD(wp) == WM_CREATE || LOWORD(wp) == WM_DESTROY)
            return {msg, MAKEWPARAM(LOWORD(wp), hi), static_cast<LPARAM>(lo)};
        return {msg, wp, lp};
    case WM_MDISETMENU:
        return {msg, lo, static_cast<LPARAM>(hi)};
    case WM_MENUSELECT: {
        WORD flags = lo;
        HMENU menu = hi;
        WORD item = LOWORD(wp);
        if (flags != 0xFFFF && (flags & MF_POPUP)) {
            // Turns the popup's handle back into its position in the menu; a handle not found
            // there becomes position 0.
            int index = win::submenu_index(menu, item);
            item = static_cast<WORD>(index < 0 ? 0 : index);
        }
        return {msg, MAKEWPARAM(item, flags), static_cast<LPARAM>(menu)};
    }
    case WM_CTLCOLOR:
        // A kind beyond the last known one would land on an unrelated message number, so it passes
        // unchanged.
        if (hi <= CTLCOLOR_STATIC) return {WM_CTLCOLORMSGBOX + hi, wp, static_cast<LPARAM>(lo)};
        return {msg, wp, lp};
    default: break;
    }
    // Spares other messages the class lookup. The bound must stay above the largest count in
    // range_of, now 0x25.
    if (msg >= WM_USER && msg < WM_USER + 0x40) {
        Control c = control_of(hwnd);
        ControlRange r = range_of(c);
        UINT n = msg - WM_USER;
        if (r.count && n >= r.first && n < r.count) {
            UINT m32 = r.base + n;
            if (c == Control::edit && m32 == kEmSetSel) return {m32, u(widen(lo)), widen(hi)};
            // The line count is signed: 0xFFFE scrolls by -2, not by 65534.
            if (c == Control::edit && m32 == kEmLineScroll) return {m32, hi, static_cast<LPARAM>(static_cast<short>(lo))};
            return {m32, wp, lp};
        }
    }
    return {msg, wp, lp};
}

}  // namespace win::pack
