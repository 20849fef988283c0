#include "wait_window.h"

#include "dialog.h"
#include "lpr_state.h"
#include "wait_dialog.h"

namespace lpr {

HWND create_wait_window(HWND parent) {
    // Template 2800 has no WS_VISIBLE: the modeless dialog stays hidden
    // until a caller asks to see it.
    return CreateDialogParamA(instance(), MAKEINTRESOURCEA(kWaitDialogTemplate), parent, WNWaitDlg, 0);
}

bool wait_window_message(HWND dialog, MSG* message) { return IsDialogMessageA(dialog, message) != 0; }

}  // namespace lpr
