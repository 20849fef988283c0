// Where the stand-in meets the window system.
#include "window_glue.h"

#include "blocking_wait.h"
#include "caller_state.h"
#include "queue.h"
#include "window.h"

namespace winsock::detail {

PostResult post_socket_message(HWND window, UINT message, std::uintptr_t socket, std::uint32_t reply) {
    if (PostMessageA(window, message, socket, static_cast<LPARAM>(reply))) return PostResult::kPosted;
    return IsWindow(window) ? PostResult::kQueueFull : PostResult::kNoWindow;
}

bool window_exists(HWND window) { return IsWindow(window) != FALSE; }

void repost_quit(int code) { PostQuitMessage(code); }

// WinSock 1.1's default hook: one message of the caller's queue, if there
// is one. A WM_QUIT is kept for the caller's own loop instead of being
// dispatched to nobody.
BOOL default_blocking_hook() {
    MSG m;
    if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) return FALSE;
    if (m.message == WM_QUIT) {
        BlockingState& b = blocking_state();
        b.quit_taken = true;
        b.quit_code = static_cast<int>(m.wParam);
        return FALSE;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
    return TRUE;
}

}  // namespace winsock::detail
