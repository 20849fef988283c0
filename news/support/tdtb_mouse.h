// The mouse on a tool bar: a press captures the button under it (pressed
// when enabled), the pressed look follows the pointer while the button is
// held, and a release over an enabled button completes a click, with the
// check and group rules. The notification window hears of the press and
// the release of every button, and of each completed click.
#pragma once

#include "win_types.h"

namespace tdtb {

void mouse_down(HWND hwnd, int x, int y);
void mouse_move(HWND hwnd, int x, int y);
void mouse_up(HWND hwnd, int x, int y);

}  // namespace tdtb
