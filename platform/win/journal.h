// The journal of the user interface: what the window system did that a
// user would have seen (windows created, shown, hidden and destroyed, texts
// set, menus changed, boxes shown and answered, beeps, help calls) and what
// the UI driver did, one line each. Tests read it back; a modal loop that
// nobody answers prints it. SK_UI_JOURNAL names a file to which every line
// is appended as well (for programs a test runs).
//
// Lines look like:
//   create 0x4002 NewsFrame "News -- Usenet News Reader" parent=0
//   show 0x4002 NewsFrame "News -- Usenet News Reader"
//   text 0x4004 Edit "hello"
//   menu 0x4002 NewsFrame item 141 grayed
//   box "Fatal error" "Cannot open the NEWSRC file." style=0x10 answer=OK
//   beep 0x30
//   driver click 0x4006 Button "OK" at 10,5
#pragma once

#include "win_types.h"

#include <string>
#include <vector>

namespace win {

void journal_add(const std::string& line);
std::vector<std::string> journal_lines();
std::string journal_text();  // every line, each ended by "\n"
void journal_clear();
// Lines that contain `part`.
std::vector<std::string> journal_find(const std::string& part);

// "0x4002 NewsFrame \"title\"": how the journal names a window.
std::string describe_window(HWND hwnd);
// The text, with \n, \r, \t, quotes and backslashes escaped.
std::string journal_escape(const std::string& text);

}  // namespace win
