#include "tdtb_mouse.h"

#include "input.h"
#include "paint.h"
#include "queue.h"
#include "tdtb_bar.h"
#include "tdtb_layout.h"
#include "tdtb_paint.h"
#include "window.h"

namespace tdtb {
namespace {

// The press and release notifications (in the 16-bit packing of
// WM_COMMAND, as this library is a 16-bit one): the bar's control id, and
// the command with the code. The record is not locked meanwhile: the
// notification window may add or remove buttons.
void notify(HWND hwnd, HWND to, WORD command, WORD code) {
    SendMessageA(to, WM_COMMAND, static_cast<WPARAM>(GetWindowWord(hwnd, GWW_ID)), MAKELPARAM(command, code));
}

bool over(const Bar& bar, size_t index, int x, int y) {
    RECT r = hit_rect(bar.buttons(), index);
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Checks button `index` of a group and unchecks its group's other checked
// button; the index of the one unchecked, or -1.
int check_in_group(Bar& bar, size_t index) {
    auto buttons = bar.buttons();
    buttons[index].fsState |= sk::TBSTATE_CHECKED;
    int other = checked_group_partner(buttons, index);
    if (other >= 0) buttons[static_cast<size_t>(other)].fsState &= static_cast<std::uint8_t>(~sk::TBSTATE_CHECKED);
    return other;
}

}  // namespace

void mouse_down(HWND hwnd, int x, int y) {
    HWND to = 0;
    WORD command = 0;
    {
        Bar bar(hwnd);
        if (!bar) return;
        int hit = hit_test(bar.buttons(), x, y);
        if (hit < 0) return;
        bar.head().captured = static_cast<SHORT>(hit);
        SetCapture(hwnd);
        sk::TBBUTTON& b = bar.buttons()[static_cast<size_t>(hit)];
        to = bar.head().notify;
        command = b.idCommand;
        if (b.fsState & sk::TBSTATE_ENABLED) {
            b.fsState |= sk::TBSTATE_PRESSED;
            RECT r = hit_rect(bar.buttons(), static_cast<size_t>(hit));
            InvalidateRect(hwnd, &r, FALSE);
        }
    }
    UpdateWindow(hwnd);
    notify(hwnd, to, command, sk::TBNOTIFY_PRESS);
}

void mouse_move(HWND hwnd, int x, int y) {
    bool changed = false;
    size_t index = 0;
    {
        Bar bar(hwnd);
        if (!bar || bar.head().captured < 0) return;
        index = static_cast<size_t>(bar.head().captured);
        sk::TBBUTTON& b = bar.buttons()[index];
        if (!(b.fsState & sk::TBSTATE_ENABLED)) return;
        bool on = over(bar, index, x, y);
        if (on != ((b.fsState & sk::TBSTATE_PRESSED) != 0)) {
            b.fsState ^= sk::TBSTATE_PRESSED;
            changed = true;
        }
    }
    if (changed) repaint_button(hwnd, index);
}

void mouse_up(HWND hwnd, int x, int y) {
    HWND to = 0;
    WORD command = 0;
    bool held = false;
    {
        Bar bar(hwnd);
        if (bar && bar.head().captured >= 0) {
            held = true;
            to = bar.head().notify;
            command = bar.buttons()[static_cast<size_t>(bar.head().captured)].idCommand;
        }
    }
    // A button removed while held leaves the capture without a button.
    if (!held) {
        if (GetCapture() == hwnd) ReleaseCapture();
        return;
    }
    ReleaseCapture();
    notify(hwnd, to, command, sk::TBNOTIFY_RELEASE);
    // What the notification window did meanwhile counts: the bar may be
    // gone, or the button moved or removed.
    bool click = false;
    int unchecked = -1;
    size_t index = 0;
    {
        Bar bar(hwnd);
        if (!bar) return;
        SHORT captured = bar.head().captured;
        bar.head().captured = -1;
        if (captured < 0) return;
        index = static_cast<size_t>(captured);
        sk::TBBUTTON& b = bar.buttons()[index];
        bool enabled = b.fsState & sk::TBSTATE_ENABLED;
        if (enabled && !over(bar, index, x, y)) {
            // Released off the button without a move that left it first.
            b.fsState &= static_cast<std::uint8_t>(~sk::TBSTATE_PRESSED);
        } else if (enabled) {
            b.fsState &= static_cast<std::uint8_t>(~sk::TBSTATE_PRESSED);
            command = b.idCommand;
            bool check = b.fsStyle & sk::TBSTYLE_CHECK;
            bool group = b.fsStyle & sk::TBSTYLE_GROUP;
            if (check && group && (b.fsState & sk::TBSTATE_CHECKED)) {
                // Already the group's choice: no click, only the pressed look goes.
            } else {
                if (check && group) unchecked = check_in_group(bar, index);
                else if (check) b.fsState ^= sk::TBSTATE_CHECKED;
                click = true;
            }
        }
    }
    repaint_button(hwnd, index);
    if (unchecked >= 0) repaint_button(hwnd, static_cast<size_t>(unchecked));
    if (click) SendMessageA(to, WM_COMMAND, command, 0);
}

}  // namespace tdtb
