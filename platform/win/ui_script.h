// The UI driver's scripts: what a test (or a person replaying a session)
// does to the windows of a process, one action a line. Words are separated
// by blanks; a text in double quotes is one word (escapes \" \\ \n \t);
// '#' outside quotes begins a comment.
//
// Windows are named by selectors: steps joined by '/', each step one or
// more conditions joined by ',': class=NAME, title="TEXT" (exact),
// title~="PART" (contained), id=N (control id), template=NAME (the dialog
// template it was made from), visible=1. The first step looks among the
// top-level windows, each later one among the descendants of the window
// found so far, in z-order. A first step may also be `focus`, `active` or
// `box` (the message box now up).
//
//   click SEL [X Y]           left click at client X, Y (default: the middle)
//   dblclick SEL [X Y]        double click
//   rclick SEL [X Y]          right click
//   press SEL X Y / release SEL X Y / move SEL X Y
//   drag SEL X1 Y1 X2 Y2      press, move in steps, release (capture shows)
//   key KEYS...               each like ctrl+z, shift+tab, alt+f4, F1, Return, a
//   keydown KEY / keyup KEY
//   type "TEXT"               the characters as key strokes
//   focus SEL                 SetFocus
//   menu SEL ITEM...          choose a menu item by its texts (or "#id";
//                             "system" first for the system menu)
//   answer BUTTON [after MS]  the answer for the next message box
//   text SEL "TEXT"           WM_SETTEXT
//   close SEL                 the system menu's Close
//   wait MS                   let MS of time pass (virtual: timers fire)
//   wait-ticks SEL ID N       until the window's timer ID fired N more times
//   wait-for SEL [COND] [timeout MS]   until it exists (or COND holds)
//   expect SEL [COND]         fail unless it exists now (and COND holds)
//                             COND: gone, shown, hidden, enabled, disabled,
//                             text "TEXT" (its whole text), contains
//                             "PART", focused
//   shot SEL FILE [menu ITEM] a PNG of the window (SK_UI_SHOTS: its folder);
//                             a top-level window with the boxes it owns,
//                             and with that menu of its bar open
//   note "TEXT"               a line in the journal
//   timeout MS                how long a selector may wait for its window
#pragma once

#include <string>
#include <vector>

namespace win {

struct UiWord {
    std::string text;
    bool quoted = false;
};

struct UiAction {
    int line = 0;
    std::string source;  // the line as written
    std::string verb;
    std::vector<UiWord> args;
};

struct UiCondition {
    std::string key;
    std::string value;
    bool contains = false;
};

struct UiSelector {
    std::string special;  // "focus", "active", "box" or empty
    std::vector<std::vector<UiCondition>> steps;
};

struct UiFault {
    int line = 0;
    std::string why;
};

// Reads a script; false with the first faulty line and why.
[[nodiscard]] bool ui_parse(const std::string& text, std::vector<UiAction>* out, UiFault* fault);
// Reads a selector word; false with why.
[[nodiscard]] bool ui_parse_selector(const std::string& word, UiSelector* out, std::string* why);
// "ctrl+shift+f1" as the modifier keys and the key; false for no key.
[[nodiscard]] bool ui_parse_keys(const std::string& word, std::vector<unsigned>* modifiers, unsigned* key);

}  // namespace win
