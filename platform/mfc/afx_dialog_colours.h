// Internal: the dialog colours an application chose with SetDialogBkColor,
// which its dialogs and form views paint in.
#pragma once

#include "afx_wnd.h"

namespace afx {
// The brush for a WM_CTLCOLOR of `kind` in `wnd` with the text colours
// set on `dc`, or 0 when the application chose none for that kind.
HBRUSH dialog_colours(CWnd* wnd, CDC* dc, UINT kind);
}  // namespace afx
