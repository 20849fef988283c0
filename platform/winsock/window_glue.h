// Internal: where the stand-in meets the window system: posting socket
// events, and what the default blocking hook does with the caller's queue.
#pragma once

#include "win_types.h"

#include <cstdint>

namespace winsock::detail {

enum class PostResult { kPosted, kQueueFull, kNoWindow };

// Posts a socket event to a window (wParam the socket, lParam the reply).
PostResult post_socket_message(HWND window, UINT message, std::uintptr_t socket, std::uint32_t reply);
bool window_exists(HWND window);

// A WM_QUIT that the default hook took while a call blocked goes back to
// the queue once the call is over, for the caller's own loop.
void repost_quit(int code);

}  // namespace winsock::detail
