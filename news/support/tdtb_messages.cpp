/*
 * Answers the TB_ messages by finding a button, by command id or by index, and reading or changing
 * its record through a Bar. toolbar_message unpacks the parameters and hands the shared work to
 * the helpers above it. A changing helper keeps its Bar in an inner block, carries only indexes
 * and old states out of it, and then asks for the repaint, as repaint_button opens a Bar of its
 * own.
 */
#include "tdtb_messages.h"

#include "tdtb_bar.h"
#include "tdtb_bitmaps.h"
#include "tdtb_layout.h"
#include "tdtb_paint.h"
#include "tdtb_shared.h"

#include <cstring>

namespace tdtb {
namespace {

using sk::TBBUTTON;

std::uint8_t with_bit(std::uint8_t state, std::uint8_t bit, bool on) {
    return on ? static_cast<std::uint8_t>(state | bit) : static_cast<std::uint8_t>(state & ~bit);
}

// Sets or clears one state bit of the button with the command, keeping the
// group rule for a check, and repaints what changed (the whole bar when
// the hidden bit changed). 1, or 0 when no button has the command.
LRESULT set_bit(HWND hwnd, WORD command, std::uint8_t bit, bool on) {
    // These outlive the Bar below; references into the button records must not.
    int index = -1, unchecked = -1;
    bool changed = false;
    {
        Bar bar(hwnd);
        if (!bar) return 0;
        auto buttons = bar.buttons();
        index = find_command(buttons, command);
        if (index < 0) return 0;
        TBBUTTON& b = buttons[static_cast<size_t>(index)];
        std::uint8_t was = b.fsState;
        b.fsState = with_bit(was, bit, on);
        changed = b.fsState != was;
        // Runs even if the button was already checked, so another checked button of its group is
        // still cleared. Unchecking has no such step and can leave a group with none checked.
        if (bit == sk::TBSTATE_CHECKED && on) {
            unchecked = checked_group_partner(buttons, static_cast<size_t>(index));
            if (unchecked >= 0) {
                TBBUTTON& other = buttons[static_cast<size_t>(unchecked)];
                other.fsState = with_bit(other.fsState, sk::TBSTATE_CHECKED, false);
            }
        }
    }
    // A hidden button takes no room, so every button after it shifts and one cell's repaint would
    // not do. Hiding a button twice repaints nothing the second time but still answers 1.
    if (bit == sk::TBSTATE_HIDDEN) {
        if (changed) repaint_bar(hwnd);
        return 1;
    }
    if (changed) repaint_button(hwnd, static_cast<size_t>(index));
    if (unchecked >= 0) repaint_button(hwnd, static_cast<size_t>(unchecked));
    return 1;
}

// Answers the masked bit itself, not 1: a hidden button gives TBSTATE_HIDDEN. No bar or no such
// command gives -1, which is also non-zero, so a caller must test for it separately.
LRESULT state_bit(HWND hwnd, WORD command, std::uint8_t bit) {
    Bar bar(hwnd);
    if (!bar) return -1;
    int index = find_command(bar.buttons(), command);
    if (index < 0) return -1;
    return bar.buttons()[static_cast<size_t>(index)].fsState & bit;
}

// Replaces the whole state byte and leaves the other buttons of a group as they are, unlike a
// check through set_bit.
LRESULT set_state(HWND hwnd, WORD command, std::uint8_t state) {
    int index = -1;
    std::uint8_t was = 0;
    {
        Bar bar(hwnd);
        if (!bar) return 0;
        index = find_command(bar.buttons(), command);
        if (index < 0) return 0;
        TBBUTTON& b = bar.buttons()[static_cast<size_t>(index)];
        was = b.fsState;
        b.fsState = state;
    }
    // The exclusive or keeps just the bits that differ: going from enabled to enabled and hidden
    // leaves the hidden bit, so the whole bar is repainted.
    if ((was ^ state) & sk::TBSTATE_HIDDEN) repaint_bar(hwnd);
    else if (was != state) repaint_button(hwnd, static_cast<size_t>(index));
    return 1;
}

LRESULT insert(HWND hwnd, size_t index, const TBBUTTON* records, size_t count) {
    {
        Bar bar(hwnd);
        // Null records are refused only when the count is above 0.
        if (!bar || (count > 0 && !records)) return 0;
        if (!bar.insert(index, records, count)) return 0;
    }
    repaint_bar(hwnd);
    return 1;
}

}  // namespace

bool toolbar_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    // Depending on the message, this word is a command id, a button index or a count.
    const WORD w = LOWORD(wp);
    // Only the low word counts as the flag, so an lp of 0x10000 means off.
    const bool on = LOWORD(static_cast<std::uintptr_t>(lp)) != 0;
    switch (msg) {
    case sk::TB_ENABLEBUTTON: *result = set_bit(hwnd, w, sk::TBSTATE_ENABLED, on); return true;
    case sk::TB_CHECKBUTTON: *result = set_bit(hwnd, w, sk::TBSTATE_CHECKED, on); return true;
    case sk::TB_PRESSBUTTON: *result = set_bit(hwnd, w, sk::TBSTATE_PRESSED, on); return true;
    case sk::TB_HIDEBUTTON: *result = set_bit(hwnd, w, sk::TBSTATE_HIDDEN, on); return true;
    case sk::TB_INDETERMINATE: *result = set_bit(hwnd, w, sk::TBSTATE_INDETERMINATE, on); return true;
    case sk::TB_ISBUTTONENABLED: *result = state_bit(hwnd, w, sk::TBSTATE_ENABLED); return true;
    case sk::TB_ISBUTTONCHECKED: *result = state_bit(hwnd, w, sk::TBSTATE_CHECKED); return true;
    case sk::TB_ISBUTTONPRESSED: *result = state_bit(hwnd, w, sk::TBSTATE_PRESSED); return true;
    case sk::TB_ISBUTTONHIDDEN: *result = state_bit(hwnd, w, sk::TBSTATE_HIDDEN); return true;
    case sk::TB_ISBUTTONINDETERMINATE: *result = state_bit(hwnd, w, sk::TBSTATE_INDETERMINATE); return true;
    case sk::TB_SETSTATE: *result = set_state(hwnd, w, LOBYTE(static_cast<std::uintptr_t>(lp))); return true;
    case sk::TB_GETSTATE: *result = state_bit(hwnd, w, 0xFF); return true;
    // The message brings the image count and, in the high word of lp, the id; the module comes
    // from the shared state.
    case sk::TB_ADDBITMAP: {
        Bar bar(hwnd);
        *result = bar ? add_bitmap(bar, w, shared().bitmap_module, HIWORD(static_cast<std::uintptr_t>(lp))) : -1;
        return true;
    }
    case sk::TB_ADDBUTTONS:
        *result = insert(hwnd, 0xFFFF, reinterpret_cast<const TBBUTTON*>(lp), w);
        return true;
    case sk::TB_INSERTBUTTON:
        *result = lp ? insert(hwnd, w, reinterpret_cast<const TBBUTTON*>(lp), 1) : 0;
        return true;
    case sk::TB_DELETEBUTTON: {
        {
            Bar bar(hwnd);
            // With 3 buttons, indexes 0 to 2 pass; an empty bar refuses every index.
            if (!bar || w >= bar.head().button_count) {
                *result = 0;
                return true;
            }
            bar.erase(w);
        }
        // The buttons after the removed one move left, so the whole bar is repainted.
        repaint_bar(hwnd);
        *result = 1;
        return true;
    }
    case sk::TB_GETBUTTON: {
        Bar bar(hwnd);
        if (!bar || w >= bar.head().button_count || !lp) {
            *result = 0;
            return true;
        }
        std::memcpy(reinterpret_cast<TBBUTTON*>(lp), &bar.buttons()[w], sizeof(TBBUTTON));
        *result = 1;
        return true;
    }
    case sk::TB_BUTTONCOUNT: {
        Bar bar(hwnd);
        *result = bar ? bar.head().button_count : 0;
        return true;
    }
    // A missing bar and an unknown command both answer -1, since 0 is a valid index.
    case sk::TB_COMMANDTOINDEX: {
        Bar bar(hwnd);
        *result = bar ? find_command(bar.buttons(), w) : -1;
        return true;
    }
    // result stays untouched here, so the caller must not read it after false.
    default: return false;
    }
}

}  // namespace tdtb
