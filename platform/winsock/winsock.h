// Windows Sockets 1.1 in one include, for the suite's code that talks to
// WinSock: start-up and names (winsock_startup.h), the records
// (winsock_defs.h) and the socket calls (winsock_calls.h), 32-bit forms.
// 16-bit modules include winsock16.h. The host's socket headers must stay
// out of a file that includes this one.
//
// The C library's own headers put fd_set, timeval, u_long and u_short at
// global scope, so a caller that takes WinSock's names with `using
// namespace winsock` (or winsock16) names those qualified, or declares
// them with `using winsock::fd_set` and so on in its own namespace, where
// they win over the global ones.
#pragma once

#include "winsock_calls.h"
#include "winsock_defs.h"
#include "winsock_startup.h"
