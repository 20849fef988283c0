// The socket calls of Windows Sockets 1.1, 32-bit forms (WSOCK32.DLL),
// over the host's BSD sockets with WinSock's rules and error numbers.
// winsock16.h gives the 16-bit forms (WINSOCK.DLL); both answer from one
// table of sockets. Every call fails with WSANOTINITIALISED before the
// caller's WSAStartup, with WSAENOTSOCK for a handle that is no socket,
// and with WSAEINPROGRESS while the caller's task is inside a blocking
// call (from its blocking hook or a message that hook dispatched); the
// failures leave their number for WSAGetLastError.
//
// Blocking calls. A socket blocks until ioctlsocket(FIONBIO) or
// WSAAsyncSelect makes it non-blocking. A call that must wait on a
// blocking socket (connect, accept, send, recv, sendto, recvfrom, select
// with a time-out, closesocket while lingering, a look-up that asks the
// host's resolver) runs the task's blocking hook until it can go on; one
// such call per task at a time. WSACancelBlockingCall, called from within
// (the hook, or a window procedure it dispatched), ends it with WSAEINTR.
// SO_RCVTIMEO and SO_SNDTIMEO bound a blocking receive or send (WSAETIMEDOUT).
//
// Non-blocking sockets answer WSAEWOULDBLOCK where they would wait, also
// for a connect under way (select for writing, or FD_CONNECT, says when it
// is done; a failed one shows in select's exception set).
#pragma once

#include "winsock_defs.h"

namespace winsock {

// SOCK_STREAM (protocol 0 or IPPROTO_TCP) or SOCK_DGRAM (0 or IPPROTO_UDP)
// of AF_INET; WSAEAFNOSUPPORT, WSAESOCKTNOSUPPORT, WSAEPROTONOSUPPORT,
// WSAEMFILE when the table is full.
SOCKET socket(int af, int type, int protocol);
// WSAEINVAL when already bound, WSAEADDRINUSE, WSAEADDRNOTAVAIL, WSAEFAULT
// for a name shorter than a sockaddr_in, WSAEAFNOSUPPORT.
int bind(SOCKET s, const sockaddr* name, int namelen);
// WSAEADDRNOTAVAIL for address or port 0, WSAECONNREFUSED, WSAETIMEDOUT,
// WSAENETUNREACH; WSAEWOULDBLOCK (non-blocking, under way), WSAEALREADY
// while one is under way, WSAEISCONN once connected, WSAEINVAL on a
// listening socket.
int connect(SOCKET s, const sockaddr* name, int namelen);
// A bound stream socket; the backlog is kept between 1 and SOMAXCONN.
int listen(SOCKET s, int backlog);
// The new socket has the listening socket's properties, its
// WSAAsyncSelect registration among them. `address` may be null.
SOCKET accept(SOCKET s, sockaddr* address, int* length);
int send(SOCKET s, const char* data, int length, int flags);
// 0 when the peer closed the connection in order; WSAECONNRESET when it
// broke; WSAESHUTDOWN after shutdown(SD_RECEIVE).
int recv(SOCKET s, char* buffer, int length, int flags);
int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int tolength);
// A datagram longer than the buffer fills it and fails with WSAEMSGSIZE
// (the rest is lost).
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromlength);
int shutdown(SOCKET s, int how);
// SO_LINGER with a zero time resets the connection; with a non-zero time
// a blocking socket waits (up to that many seconds) until the peer has
// taken what was sent, a non-blocking one answers WSAEWOULDBLOCK while
// data is unsent and stays open.
int closesocket(SOCKET s);

// The number of sockets ready in the three sets, each set cut down to
// its ready sockets; 0 when the time ran out. Null `timeout` waits without
// limit, {0, 0} looks once. WSAEINVAL when every set is null or empty or a
// time is negative.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
// FD_ISSET's function (exported as __WSAFDIsSet).
int WSAFDIsSet(SOCKET s, fd_set* set);

// FIONBIO (WSAEINVAL while WSAAsyncSelect events are registered),
// FIONREAD, SIOCATMARK.
int ioctlsocket(SOCKET s, long command, u_long* argument);
// SOL_SOCKET: SO_REUSEADDR, SO_KEEPALIVE, SO_BROADCAST, SO_DONTROUTE,
// SO_OOBINLINE, SO_DEBUG, SO_LINGER (a linger record), SO_DONTLINGER, SO_RCVBUF, SO_SNDBUF,
// SO_RCVTIMEO, SO_SNDTIMEO; IPPROTO_TCP: TCP_NODELAY. Integer values may
// be 2 bytes (a 16-bit caller's) or 4; getsockopt answers in the length it
// is given and also knows SO_ACCEPTCONN, SO_ERROR and SO_TYPE.
// WSAENOPROTOOPT for another option, WSAEINVAL for another level,
// WSAEFAULT for a short value.
int setsockopt(SOCKET s, int level, int option, const char* value, int length);
int getsockopt(SOCKET s, int level, int option, char* value, int* length);
// WSAEINVAL before the socket is bound (or connected).
int getsockname(SOCKET s, sockaddr* name, int* length);
// WSAENOTCONN when not connected.
int getpeername(SOCKET s, sockaddr* name, int* length);

// Asks for `message` to be posted to `window` when one of `events`
// (FD_READ, FD_WRITE, FD_OOB, FD_ACCEPT, FD_CONNECT, FD_CLOSE) happens, with
// wParam the socket and lParam WSAMAKESELECTREPLY(event, error); makes the
// socket non-blocking. A second call replaces the first; events 0 ends
// them. WinSock's re-enable rules hold: after an event is posted it is not
// posted again until the call that re-enables it: FD_READ recv or recvfrom
// (posted again at once when data is left), FD_WRITE a send or sendto that
// answered WSAEWOULDBLOCK (FD_WRITE also comes once when a connect
// completes or a socket is accepted, or at once for a connected socket),
// FD_OOB recv with MSG_OOB, FD_ACCEPT accept. FD_CONNECT and FD_CLOSE come
// once; FD_CLOSE only after the last byte has been read.
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events);

BOOL WSAIsBlocking();
// SOCKET_ERROR with WSAEINVAL when the task is not inside a blocking call.
int WSACancelBlockingCall();
// The previous hook (the default one's address at first); null with
// WSAEINPROGRESS inside a blocking call, WSAEFAULT for a null hook.
FARPROC WSASetBlockingHook(FARPROC hook);
int WSAUnhookBlockingHook();

}  // namespace winsock
