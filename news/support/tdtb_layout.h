// Where the buttons of a tool bar lie, and the rules of its button states
// that need no window: plain functions over the button records, shared by
// painting, hit testing and the messages.
#pragma once

#include "toolbar.h"
#include "win_types.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace tdtb {

inline constexpr int kFirstLeft = 8;        // the first button's left edge
inline constexpr int kButtonWidth = 24;
inline constexpr int kButtonHeight = 22;
inline constexpr int kButtonStep = 23;      // neighbours share one column
inline constexpr int kSeparatorWidth = 8;   // a separator of width 0 or less
inline constexpr int kImageWidth = 16;
inline constexpr int kImageHeight = 15;
inline constexpr int kHitTop = 2;           // hit testing takes rows 2 to 23
inline constexpr int kHitBottom = 24;
inline constexpr int kBarHeight = 27;

using Buttons = std::span<const sk::TBBUTTON>;

inline bool is_separator(const sk::TBBUTTON& b) { return (b.fsStyle & sk::TBSTYLE_SEP) != 0; }
inline bool is_hidden(const sk::TBBUTTON& b) { return (b.fsState & sk::TBSTATE_HIDDEN) != 0; }
// A button that is drawn and can be hit: neither hidden nor a separator.
inline bool is_shown_button(const sk::TBBUTTON& b) { return !is_hidden(b) && !is_separator(b); }

// The left edge of button `index` (a hidden button is where the next one
// starts, taking no room).
int button_left(Buttons buttons, size_t index);

// The button whose cell (24 wide, rows 2 to 23) holds the point, -1 for
// none; separators and hidden buttons are never hit. Where two cells share
// a column, the left one has it.
int hit_test(Buttons buttons, int x, int y);

// The rectangle a single button's repaint and hit test take.
RECT hit_rect(Buttons buttons, size_t index);

// The top of the painted cells: centred in the client area.
inline int paint_top(int client_height) { return (client_height - kButtonHeight) / 2; }

// The state a button is drawn in: an indeterminate button that is pressed
// or disabled drops the indeterminate bit; any other indeterminate button
// is drawn with that bit alone.
std::uint8_t drawing_state(std::uint8_t state);

// The first other checked button of the run of adjacent TBSTYLE_GROUP
// buttons around `index`, or -1.
int checked_group_partner(Buttons buttons, size_t index);

// The index of the button with the command id, or -1.
int find_command(Buttons buttons, WORD command);

}  // namespace tdtb
