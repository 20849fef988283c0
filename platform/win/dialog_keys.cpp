// The dialog manager's keyboard: IsDialogMessage, the tab order and the
// groups, the default button, Escape and mnemonics.
#include "dialog_state.h"

#include "input.h"
#include "pack16.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <cctype>
#include <vector>

namespace win::dlg {
namespace {

constexpr DWORD kControlParent = 0x00010000;  // WS_EX_CONTROLPARENT

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)); }

// The dialog's controls in tab order; a child that is itself a parent of
// controls (a property page) gives its own controls in its place.
void collect(HWND parent, std::vector<HWND>& out) {
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        // A hidden page is not opened up; it goes in as a single entry, which usable() then turns
        // down, so its controls stay out of the tab order.
        if ((GetWindowLongA(c, GWL_EXSTYLE) & kControlParent) && (style_of(c) & WS_VISIBLE)) collect(c, out);
        else out.push_back(c);
    }
}

// The control's own styles decide, as the dialog may not be shown yet.
bool usable(HWND h) { return (style_of(h) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

int index_of(const std::vector<HWND>& v, HWND h) {
    // A control's own child (a combo box's field) stands for the control.
    for (; h; h = GetParent(h)) {
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i] == h) return static_cast<int>(i);
        // GetParent of a popup window returns its owner, so the climb stops at the first window
        // that is not a child.
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return -1;
}

LRESULT code_of(HWND h, const MSG* m) {
    // The message is passed along so that a control can answer for that very key; a null `m` asks
    // about the control in general.
    return SendMessageA(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m));
}

void press(HWND dialog, HWND button) {
    int id = GetDlgCtrlID(button);
    // The dialog is told of the click directly; the button itself gets no BM_CLICK.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), static_cast<LPARAM>(button));
}

// The character after the single '&' of a text, 0 when none.
char mnemonic_of(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            // Together with the loop's own step this passes both characters of "&&", so "Save &&
            // E&xit" yields 'X'.
            ++i;
            continue;
        }
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The control after the focus whose mnemonic is `c`; a static label
// stands for the control that follows it in the tab order.
bool choose_mnemonic(HWND dialog, char c) {
    std::vector<HWND> all;
    collect(dialog, all);
    if (all.empty()) return false;
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int start = index_of(all, GetFocus());
    int n = static_cast<int>(all.size());
    // The search begins after the focus and ends on it, so controls sharing a mnemonic take turns.
    // With no focus in the dialog, start is -1 and the first index tried is 0.
    for (int k = 1; k <= n; ++k) {
        HWND h = all[static_cast<size_t>((start + k + n) % n)];
        if (!usable(h) || mnemonic_of(window_text(h)) != c) continue;
        LRESULT code = code_of(h, nullptr);
        if (code & DLGC_STATIC) {
            // This style makes a label show '&' literally, so it has no mnemonic.
            if ((style_of(h) & SS_NOPREFIX)) continue;
            int at = index_of(all, h);
            for (int j = 1; j < n; ++j) {
                HWND next = all[static_cast<size_t>((at + j) % n)];
                if (usable(next) && !(code_of(next, nullptr) & DLGC_STATIC)) {
                    goto_dialog_control(dialog, next);
                    return true;
                }
            }
            // A label with no usable control to pass the focus to still uses up the character.
            return true;
        }
        goto_dialog_control(dialog, h);
        // Buttons are clicked as well as focused; other controls, such as edit fields, only get
        // the focus.
        if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON))
            SendMessageA(h, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

// True means the key is used up. False sends it back to IsDialogMessageA, which translates and
// dispatches it to the control.
bool handle_key(HWND dialog, const MSG& m) {
    HWND focus = m.hwnd;
    LRESULT code = code_of(focus, &m);
    // The control's claim to the message comes before any of the dialog's own keys.
    if (code & DLGC_WANTMESSAGE) return false;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (m.wParam) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return false;
        if (HWND next = GetNextDlgTabItem(dialog, focus, shift)) goto_dialog_control(dialog, next);
        return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        bool back = m.wParam == VK_LEFT || m.wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dialog, focus, back);
        // GetNextDlgGroupItem returns the same control when its group has no other usable one, and
        // then nothing moves.
        if (next && next != focus) {
            goto_dialog_control(dialog, next);
            // Only automatic radio buttons are clicked by an arrow key; other controls just
            // receive the focus.
            if ((code_of(next, nullptr) & DLGC_RADIOBUTTON) && (style_of(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessageA(next, BM_CLICK, 0, 0);
        }
        return true;
    }
    case VK_RETURN: {
        // A focused push button answers Enter itself, ahead of the dialog's default. If it is
        // disabled, the key is still used up.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            if (usable(focus)) press(dialog, focus);
            return true;
        }
        LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
        // The high word tells whether the low word holds a default id; without one, Enter means
        // IDOK.
        WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<WORD>(IDOK);
        HWND b = GetDlgItem(dialog, id);
        if (b && !IsWindowEnabled(b)) {
            MessageBeep(0);
            return true;
        }
        // The command goes out even when no control has that id, with 0 in place of the handle.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(b));
        return true;
    }
    case VK_ESCAPE: {
        HWND b = GetDlgItem(dialog, IDCANCEL);
        // A disabled Cancel button blocks Escape silently, whereas a dialog without one still
        // receives IDCANCEL.
        if (b && !IsWindowEnabled(b)) return true;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(b));
        return true;
    }
    default: return false;
    }
}

}  // namespace
}  // namespace win::dlg

using namespace win;
using namespace win::dlg;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all;
    collect(dialog, all);
    int n = static_cast<int>(all.size());
    if (!n) return 0;
    int at = index_of(all, control);
    // An unknown or null control starts the search just outside the list: forward from n - 1, so
    // index 0 comes first, and backward from 0, so n - 1 does.
    if (at < 0) at = previous ? 0 : n - 1;
    for (int k = 1; k <= n; ++k) {
        // Adding n * 2 keeps the left operand of % positive. As k reaches n, the control itself is
        // the last candidate.
        int i = previous ? (at - k + n * 2) % n : (at + k) % n;
        HWND h = all[static_cast<size_t>(i)];
        if ((style_of(h) & WS_TABSTOP) && usable(h)) return h;
    }
    // With no usable tab stop the argument comes back, so create_dialog, which passes 0, gets 0.
    return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> all;
    collect(dialog, all);
    int at = index_of(all, control);
    if (at < 0) return GetNextDlgTabItem(dialog, control, previous);
    // The group: from the nearest WS_GROUP at or before the control to
    // the next one after it.
    int first = at;
    while (first > 0 && !(style_of(all[static_cast<size_t>(first)]) & WS_GROUP)) --first;
    int last = at + 1;
    while (last < static_cast<int>(all.size()) && !(style_of(all[static_cast<size_t>(last)]) & WS_GROUP)) ++last;
    // `last` is one past the group, so n counts its members.
    int n = last - first;
    for (int k = 1; k < n; ++k) {
        // The index wraps inside the group. For a group at 2 to 4, forward from 4 gives 2 + 3 % 3
        // = 2, and backward from 2 gives 2 + 5 % 3 = 4.
        int i = previous ? first + (at - first - k + n * 2) % n : first + (at - first + k) % n;
        HWND h = all[static_cast<size_t>(i)];
        if (usable(h)) return h;
    }
    return control;
}

BOOL IsDialogMessageA(HWND dialog, LPMSG in) {
    if (!in || !dialog || !IsWindow(dialog)) return FALSE;
    // The work is done on a copy, so translating a 16-bit message leaves the caller's MSG as it
    // was.
    MSG local = *in;
    if (SK_CALLER_BITS() == 16) {
        auto p = pack::from16(local.hwnd, local.message, local.wParam, local.lParam);
        local.message = p.msg;
        local.wParam = p.wp;
        local.lParam = p.lp;
    }
    LPMSG msg = &local;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
        if (handle_key(dialog, *msg)) return TRUE;
        break;
    case WM_CHAR: {
        LRESULT code = code_of(msg->hwnd, msg);
        if (code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) break;
        // handle_key has already had its turn at these keys as WM_KEYDOWN, so their characters are
        // dropped here.
        if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
        if (choose_mnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
        break;
    }
    case WM_SYSCHAR:
        // The control is not asked for its dialog code here, so Alt with a letter reaches a
        // mnemonic even from a field that wants characters.
        if (choose_mnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
        break;
    default: break;
    }
    // The message is delivered here, so a caller that gets TRUE must not dispatch it again.
    win::wm::translate(*msg);
    win::wm::dispatch(*msg);
    return TRUE;
}
