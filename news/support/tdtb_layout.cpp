/*
 * Turns button indexes into x positions and points into indexes by walking the records from left
 * to right. Nothing is cached, so a changed width or hidden bit counts from the next call.
 * button_left and hit_test must advance x by the same rules, or clicks would miss the painted
 * cells.
 */
#include "tdtb_layout.h"

namespace tdtb {

// An index at or past the end gives the x where an appended button would start.
int button_left(Buttons buttons, size_t index) {
    int x = kFirstLeft;
    for (size_t i = 0; i < buttons.size() && i < index; ++i) {
        const sk::TBBUTTON& b = buttons[i];
        if (is_hidden(b)) continue;
        x += is_separator(b) ? b.iBitmap : kButtonStep;
    }
    return x;
}

int hit_test(Buttons buttons, int x, int y) {
    if (y < kHitTop || y >= kHitBottom) return -1;
    int left = kFirstLeft;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const sk::TBBUTTON& b = buttons[i];
        if (is_hidden(b)) continue;
        if (is_separator(b)) {
            left += b.iBitmap;
            continue;
        }
        // Cells are 24 wide but 23 apart: with buttons at 8 and 31, x = 31 lies in both, and the
        // left one returns first.
        if (x >= left && x < left + kButtonWidth) return static_cast<int>(i);
        left += kButtonStep;
    }
    return -1;
}

RECT hit_rect(Buttons buttons, size_t index) {
    int left = button_left(buttons, index);
    return RECT{left, kHitTop, left + kButtonWidth, kHitBottom};
}

std::uint8_t drawing_state(std::uint8_t state) {
    if (!(state & sk::TBSTATE_INDETERMINATE)) return state;
    if ((state & sk::TBSTATE_PRESSED) || !(state & sk::TBSTATE_ENABLED))
        return static_cast<std::uint8_t>(state & ~sk::TBSTATE_INDETERMINATE);
    return sk::TBSTATE_INDETERMINATE;
}

int checked_group_partner(Buttons buttons, size_t index) {
    if (index >= buttons.size() || !(buttons[index].fsStyle & sk::TBSTYLE_GROUP)) return -1;
    size_t first = index, last = index;
    while (first > 0 && (buttons[first - 1].fsStyle & sk::TBSTYLE_GROUP)) --first;
    while (last + 1 < buttons.size() && (buttons[last + 1].fsStyle & sk::TBSTYLE_GROUP)) ++last;
    // index itself is skipped, so the caller may set its checked bit before asking.
    for (size_t i = first; i <= last; ++i)
        if (i != index && (buttons[i].fsState & sk::TBSTATE_CHECKED)) return static_cast<int>(i);
    return -1;
}

int find_command(Buttons buttons, WORD command) {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].idCommand == command) return static_cast<int>(i);
    return -1;
}

}  // namespace tdtb
