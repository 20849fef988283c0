// Internal: the notifier behind WSAAsyncSelect. One thread of the process
// watches the sockets that have events armed and posts their messages;
// the calls re-arm events by WinSock's rules and wake it.
#pragma once

#include "socket_table.h"

namespace winsock::detail {

// The table lock is held for both.
// Arms `events` (those of them the socket asked for) and wakes the notifier.
void rearm(Socket& s, long events);
// Ends the socket's registration: nothing more is posted for it.
void forget_async(Socket& s);

// Wakes the notifier to look at every socket again (a connect begun, a
// socket closed).
void wake_notifier();

}  // namespace winsock::detail
