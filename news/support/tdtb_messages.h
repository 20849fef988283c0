// The TB_ messages of a tool bar (records/toolbar.h): button states by
// command id, buttons added, inserted, removed and read by index, bitmaps
// added.
#pragma once

#include "win_types.h"

namespace tdtb {

// Answers a TB_ message into `result`; false for any other message.
bool toolbar_message(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

}  // namespace tdtb
