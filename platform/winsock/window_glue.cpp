// Where the stand-in meets the window system. This build has no windows
// and no message queues yet, so no window exists to post to and the
// default blocking hook finds no message to serve.
#include "async_post.h"
#include "blocking_wait.h"

namespace winsock::detail {

PostResult post_socket_message(HWND, UINT, std::uintptr_t, std::uint32_t) { return PostResult::kNoWindow; }

bool window_exists(HWND) { return false; }

BOOL default_blocking_hook() { return FALSE; }

}  // namespace winsock::detail
