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

// A rectangle as CreateWindow's place and size: rectDefault's
// CW_USEDEFAULT corners give the window system's default place and size.
struct CreatePlace {
    int x, y, cx, cy;
};
inline CreatePlace create_place(const RECT& r) {
    if (r.left == CW_USEDEFAULT) return CreatePlace{CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT};
    auto extent = [](LONG a, LONG b) { return static_cast<int>(static_cast<unsigned>(b) - static_cast<unsigned>(a)); };
    return CreatePlace{r.left, r.top, extent(r.left, r.right), extent(r.top, r.bottom)};
}

// Sends a message to a framework window's object directly, as its window
// procedure would (the current message set for Default).
LRESULT call_window_proc(CWnd* w, HWND hwnd, UINT message, WPARAM wp, LPARAM lp);

// Whether a data exchange is writing into this window's controls now:
// their notifications then are no user's doing and are set aside.
bool notifications_locked_out(HWND hwnd);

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
