// Fault switches of the WinSock stand-in, so that a caller's failure roads
// can be walked without touching the caller. Each is armed in the process
// by a test, or by a machine setting for every program of the machine:
//
//   winsock.startup_error = 10091         WSAStartup fails with that number
//   winsock.host_lookup_error = 11002     gethostbyname and gethostbyaddr fail so
//   winsock.service_lookup_error = 11003  getservbyname fails so
//   winsock.fail_send = 3 10054           the program's 3rd send (or sendto) fails so
//   winsock.fail_recv = 2 10053           the program's 2nd recv (or recvfrom) fails so
//
// The last two count from the program's first send or receive (or, when
// the program itself writes the setting, from its next one). A failed send
// or receive leaves the socket as it was. The in-process switches win over
// the settings.
#pragma once

#include "winsock_startup.h"

namespace winsock {

// 0 removes a switch.
void set_host_lookup_failure(int error);
void set_service_lookup_failure(int error);
// The n-th send (or receive) from now fails with `error` (1: the next);
// n 0 disarms.
void fail_send(unsigned long nth, int error);
void fail_recv(unsigned long nth, int error);

namespace detail {
// The switched-in failure of this call, or 0; each call counts.
[[nodiscard]] int startup_fault();
[[nodiscard]] int host_lookup_fault();
[[nodiscard]] int service_lookup_fault();
[[nodiscard]] int send_fault();
[[nodiscard]] int recv_fault();
}  // namespace detail

}  // namespace winsock
