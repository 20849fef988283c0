// The asynchronous build's hidden window: class "ConduitClass", one
// window titled "WINSOCK" (minimized, never shown) for each task that has
// connections, to which WinSock posts the events of that task's sockets as
// message 0x401. A window belongs to the queue of the task that made it,
// so each task gets its own: its waits see only its own queue. The class
// is registered with the first window and unregistered with the last, so
// that a process whose connections are all closed holds neither.
#pragma once

#include "conduit.h"
#include "win_types.h"

namespace conduit {

constexpr unsigned kSocketMessage = 0x401;  // WM_USER + 1

// The calling task's window, made (and the class registered) when it has
// none: 0, or CONDUIT_ERR_INIT after the diagnostic box.
[[nodiscard]] Result make_hidden_window();
// The calling task's window, or 0.
[[nodiscard]] HWND hidden_window();
// Destroys the calling task's window; the class goes with the last one.
void drop_hidden_window();
// Destroys every task's window and the class (the library's end).
void drop_every_hidden_window();

}  // namespace conduit
