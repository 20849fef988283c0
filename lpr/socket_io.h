// Timed socket I/O through the wait dialog: every connect, send and
// receive is non-blocking, bounded by the caller's reply time-out, waited
// for in 1000 ms steps and cancellable from the dialog (or from another
// thread by LPR_CancelBlockingCall). A failure leaves its cause as the
// socket library's last error: WSAETIMEDOUT when the time ran out,
// WSAEINTR when the user cancelled.
#pragma once

#include "lpr_args.h"
#include "winsock.h"

namespace lpr {

using winsock::SOCKET;
constexpr SOCKET kNoSocket = winsock::INVALID_SOCKET;

// A socket of `type` (1 stream) bound to a free local port from 601 to
// 1000; kNoSocket on failure, with no socket left open.
SOCKET getandbind(int type);

// Claims the wait dialog (waiting up to lpr-timeout seconds for another
// call to give it up), makes it for the socket and connects to `address`
// (port and address in network order). Returns the connected socket, which
// may be a new one; on failure kNoSocket, and the socket, whichever it was,
// is closed and the dialog gone. Mode 2 reads without waiting for a close.
SOCKET wsock_connect(SOCKET s, int mode, const winsock::sockaddr_in& address, sk::commonarg& common);
// Bytes received, 0 at the peer's close, -1 on failure.
int wsock_read(SOCKET s, char* buffer, int length, int flags, sk::commonarg& common);
// `length` when all was sent, -1 on failure.
int wsock_write(SOCKET s, const char* buffer, int length, int flags, sk::commonarg& common);

}  // namespace lpr
