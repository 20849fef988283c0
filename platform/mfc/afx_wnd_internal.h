// Internal: what the framework's window files share.
#pragma once

#include "afx_handle_map.h"
#include "afx_wnd.h"

namespace afx {

HandleMap<CWnd, HWND>& windows();

// CreateEx's bracket: the object is attached to the first window made on
// this thread meanwhile. unhook_creation answers whether it never was.
void hook_creation(CWnd* w);
bool unhook_creation(CWnd* w);
// A message for a window nobody owns: the object being made takes it.
void attach_late(HWND hwnd);

// Sends a message to a framework window's object directly, as its window
// procedure would (the current message set for Default).
LRESULT call_window_proc(CWnd* w, HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

// Whether a command is enabled, as the command's handlers answer now.
class TestCmdUI : public CCmdUI {
public:
    BOOL m_bEnabled = TRUE;
    void Enable(BOOL on) override {
        m_bEnabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
};

}  // namespace afx
