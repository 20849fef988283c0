// Host errno values as WinSock error numbers, and the one way the calls
// report a failure.
#pragma once

namespace winsock::detail {

// The WinSock number for a host errno value (WSAENOBUFS for one that has
// no better counterpart). EINPROGRESS becomes WSAEWOULDBLOCK, as WinSock
// reports a non-blocking connect under way.
[[nodiscard]] int from_errno(int error);

// Leaves `error` as the caller's last error and returns SOCKET_ERROR.
int fail(int error);

}  // namespace winsock::detail
