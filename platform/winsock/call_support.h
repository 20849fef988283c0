// Internal: what the socket calls share: finding a socket by handle,
// reading and writing WinSock addresses, and settling a connect under way.
#pragma once

#include "host_net.h"
#include "socket_table.h"
#include "winsock_defs.h"

namespace winsock::detail {

// The socket of a handle, or null with WSAENOTSOCK as the last error. The
// table lock is taken inside.
SocketRef socket_for(SOCKET s);

// WSAEFAULT for a missing or short name, WSAEAFNOSUPPORT for another
// family; 0 otherwise.
[[nodiscard]] int read_address(const sockaddr* name, int length, host::Address& out);
// WSAEFAULT when the caller's room is missing or short; 0 otherwise.
[[nodiscard]] int write_address(host::Address a, sockaddr* name, int* length);

// Looks at a connect under way (the table lock held): once the host has
// finished it, the socket is connected or failed (connect_error).
void settle_connect(Socket& s);

// The last start-up of `owner` ended: its sockets are closed.
void close_sockets_of(Owner owner);

}  // namespace winsock::detail
