// Internal: operations of the window manager that its parts call of each
// other. None may be called with the window manager's lock held.
#pragma once

#include "messages.h"
#include "win_types.h"

#include <string>

namespace win::wm {

struct Window;

// Activation and focus (input.cpp).
void activate(HWND hwnd, WORD how);          // makes a top-level window active
void activate_other_than(HWND hwnd);         // the active one goes: pick another
void focus_leaving(HWND hwnd);               // hwnd's subtree is going or hiding
// Sends a message to the window and each ancestor up to a top-level one,
// stopping where WS_EX_NOPARENTNOTIFY says so (WM_PARENTNOTIFY).
void parent_notify(HWND child, WPARAM wp, LPARAM lp);

// The journal's name of a window; the lock is held.
std::string describe_locked(const Window& w);

// Hooks (hooks.cpp): WH_CBT codes; a non-zero result refuses the action.
LRESULT call_cbt(int code, WPARAM wp, LPARAM lp);
// WH_KEYBOARD for a key message about to be taken; true: drop it.
bool keyboard_hook_drops(const ::MSG& msg, bool remove);
void call_getmessage_hook(::MSG& msg, bool remove);

// Windows (window_pos.cpp): moves, sizes, shows and orders a window;
// `notify` false leaves out WM_WINDOWPOSCHANGING (creation).
bool set_window_pos(HWND hwnd, HWND after, int x, int y, int cx, int cy, unsigned flags);
// A window made with WS_MINIMIZE but not WS_VISIBLE: iconic in its icon's
// place, and hidden until it is shown.
void minimize_hidden(HWND hwnd);
// Recomputes the client rectangle with WM_NCCALCSIZE.
void recalc_client(HWND hwnd);
// Sends WM_SIZE and WM_MOVE where the client size or origin changed since
// the last ones.
void send_size_move(HWND hwnd);

// Paint (window_dc.cpp): the desktop-wide picture changed under `rect`
// (parent client coordinates of `parent`): what shows there is redrawn.
void expose(HWND parent, const RECT& rect);

}  // namespace win::wm

namespace win {
enum class WindowChange;
}
namespace win::wm {
LRESULT def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // 32-bit packing
// Tells GDI (window_dc.h) that a window changed.
void changed(HWND hwnd, win::WindowChange what);
bool has_nonclient(const Window& w);
}  // namespace win::wm
