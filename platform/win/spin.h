// The spin control of the statistics viewer's polling dialog, a private
// class that the stand-in supplies as its program expects: two arrows, up
// and down, over a position within a range. A click on an arrow (or the Up
// and Down keys while it has the focus) moves the position by one, within
// the range, and tells the parent WM_COMMAND with notification code
// kSpinChanged. Its messages:
//   kSpinSetRange  lParam: the lowest in the low word, the highest in the high
//   kSpinGetRange  MAKELONG(lowest, highest)
//   kSpinSetPos    wParam: the position (kept within the range)
//   kSpinGetPos    the position
//   kSpinSetValue  wParam: the position (kept within the range), as typed
#pragma once

#include "messages.h"

constexpr const char* kSpinClass = "SkSpin";
constexpr UINT kSpinSetRange = WM_USER + 0;
constexpr UINT kSpinGetRange = WM_USER + 1;
constexpr UINT kSpinSetPos = WM_USER + 2;
constexpr UINT kSpinGetPos = WM_USER + 3;
constexpr UINT kSpinSetValue = WM_USER + 4;
constexpr WORD kSpinChanged = 1;
