// Internal: where the notifier meets the window system.
#pragma once

#include "win_types.h"

#include <cstdint>

namespace winsock::detail {

enum class PostResult { kPosted, kQueueFull, kNoWindow };

// Posts a socket event to a window (wParam the socket, lParam the reply).
PostResult post_socket_message(HWND window, UINT message, std::uintptr_t socket, std::uint32_t reply);
bool window_exists(HWND window);

}  // namespace winsock::detail
