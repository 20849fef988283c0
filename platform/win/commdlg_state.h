// Internal: what the common dialogs share.
#pragma once

#include "win_types.h"

#include <string>

namespace win::commdlg {

// CommDlgExtendedError's answer for the calling thread.
void set_error(DWORD code);
// A number field's value, or `fallback` when it holds none in range.
int number_of(HWND dialog, int id, int lo, int hi, int fallback);

}  // namespace win::commdlg
