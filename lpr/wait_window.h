// How the wait dialog's window is made and how its messages reach it:
// kept apart from the waiting itself, which only needs a window whose
// procedure is WNWaitDlg and whose items are found with GetDlgItem.
#pragma once

#include "win_types.h"
#include "messages.h"

namespace lpr {

// The dialog from template 2800, hidden, its procedure WNWaitDlg (which has
// had WM_INITDIALOG); 0 on failure.
HWND create_wait_window(HWND parent);
// Hands a message of the dialog's thread to the dialog's keyboard handling;
// true when it took it.
bool wait_window_message(HWND dialog, MSG* message);

}  // namespace lpr
