// Windows Sockets 1.1 for the suite's 16-bit modules (WINSOCK.DLL): the
// same calls and records as winsock.h, but a socket is a 16-bit handle and
// fd_set holds a 16-bit count and 16-bit handles. The calls answer from
// the one socket table that the 32-bit forms use; integer option values
// are 2 bytes, as a 16-bit int is.
#pragma once

#include "winsock.h"

namespace winsock16 {

// The records, numbers and socket-free calls are WinSock's one set;
// declared here one by one (not by a directive), so that a caller can take
// this namespace whole beside winsock's without two SOCKETs meeting.
using ::winsock::SOCKET_ERROR, ::winsock::WSABASEERR, ::winsock::WSAEINTR, ::winsock::WSAEBADF,
      ::winsock::WSAEACCES, ::winsock::WSAEFAULT, ::winsock::WSAEINVAL, ::winsock::WSAEMFILE,
      ::winsock::WSAEWOULDBLOCK, ::winsock::WSAEINPROGRESS, ::winsock::WSAEALREADY, ::winsock::WSAENOTSOCK,
      ::winsock::WSAEDESTADDRREQ, ::winsock::WSAEMSGSIZE, ::winsock::WSAEPROTOTYPE, ::winsock::WSAENOPROTOOPT,
      ::winsock::WSAEPROTONOSUPPORT, ::winsock::WSAESOCKTNOSUPPORT, ::winsock::WSAEOPNOTSUPP,
      ::winsock::WSAEPFNOSUPPORT, ::winsock::WSAEAFNOSUPPORT, ::winsock::WSAEADDRINUSE, ::winsock::WSAEADDRNOTAVAIL,
      ::winsock::WSAENETDOWN, ::winsock::WSAENETUNREACH, ::winsock::WSAENETRESET, ::winsock::WSAECONNABORTED,
      ::winsock::WSAECONNRESET, ::winsock::WSAENOBUFS, ::winsock::WSAEISCONN, ::winsock::WSAENOTCONN,
      ::winsock::WSAESHUTDOWN, ::winsock::WSAETOOMANYREFS, ::winsock::WSAETIMEDOUT, ::winsock::WSAECONNREFUSED,
      ::winsock::WSAELOOP, ::winsock::WSAENAMETOOLONG, ::winsock::WSAEHOSTDOWN, ::winsock::WSAEHOSTUNREACH,
      ::winsock::WSASYSNOTREADY, ::winsock::WSAVERNOTSUPPORTED, ::winsock::WSANOTINITIALISED,
      ::winsock::WSAHOST_NOT_FOUND, ::winsock::WSATRY_AGAIN, ::winsock::WSANO_RECOVERY, ::winsock::WSANO_DATA,
      ::winsock::FD_SETSIZE, ::winsock::AF_UNSPEC, ::winsock::PF_INET, ::winsock::SOCK_STREAM,
      ::winsock::SOCK_DGRAM, ::winsock::SOCK_RAW, ::winsock::IPPROTO_IP, ::winsock::IPPROTO_ICMP,
      ::winsock::IPPROTO_TCP, ::winsock::IPPROTO_UDP, ::winsock::INADDR_ANY, ::winsock::INADDR_LOOPBACK,
      ::winsock::INADDR_BROADCAST, ::winsock::SOMAXCONN, ::winsock::MSG_OOB, ::winsock::MSG_PEEK,
      ::winsock::MSG_DONTROUTE, ::winsock::SD_RECEIVE, ::winsock::SD_SEND, ::winsock::SD_BOTH,
      ::winsock::SOL_SOCKET, ::winsock::SO_DEBUG, ::winsock::SO_ACCEPTCONN, ::winsock::SO_REUSEADDR,
      ::winsock::SO_KEEPALIVE, ::winsock::SO_DONTROUTE, ::winsock::SO_BROADCAST, ::winsock::SO_USELOOPBACK,
      ::winsock::SO_LINGER, ::winsock::SO_OOBINLINE, ::winsock::SO_DONTLINGER, ::winsock::SO_DONTLINGER16,
      ::winsock::SO_SNDBUF, ::winsock::SO_RCVBUF, ::winsock::SO_SNDLOWAT, ::winsock::SO_RCVLOWAT,
      ::winsock::SO_SNDTIMEO, ::winsock::SO_RCVTIMEO, ::winsock::SO_ERROR, ::winsock::SO_TYPE,
      ::winsock::TCP_NODELAY, ::winsock::FIONREAD, ::winsock::FIONBIO, ::winsock::FIOASYNC, ::winsock::SIOCATMARK,
      ::winsock::FD_READ, ::winsock::FD_WRITE, ::winsock::FD_OOB, ::winsock::FD_ACCEPT, ::winsock::FD_CONNECT,
      ::winsock::FD_CLOSE, ::winsock::FD_ALL_EVENTS, ::winsock::WSAMAKESELECTREPLY, ::winsock::WSAGETSELECTEVENT,
      ::winsock::WSAGETSELECTERROR, ::winsock::timeval, ::winsock::linger, ::winsock::sockaddr,
      ::winsock::sockaddr_in, ::winsock::u_char, ::winsock::u_short, ::winsock::u_int, ::winsock::u_long,
      ::winsock::WSADESCRIPTION_LEN, ::winsock::WSASYS_STATUS_LEN, ::winsock::WSADATA, ::winsock::hostent,
      ::winsock::servent, ::winsock::in_addr;
using ::winsock::MAKEWORD, ::winsock::WSAStartup, ::winsock::WSACleanup, ::winsock::WSAGetLastError,
      ::winsock::WSASetLastError, ::winsock::gethostname, ::winsock::gethostbyname, ::winsock::gethostbyaddr,
      ::winsock::getservbyname, ::winsock::inet_addr, ::winsock::inet_ntoa, ::winsock::htonl, ::winsock::htons,
      ::winsock::ntohl, ::winsock::ntohs, ::winsock::WSAIsBlocking, ::winsock::WSACancelBlockingCall,
      ::winsock::WSASetBlockingHook, ::winsock::WSAUnhookBlockingHook;

using SOCKET = WORD;
constexpr SOCKET INVALID_SOCKET = 0xFFFF;

struct fd_set {
    u_short fd_count;
    SOCKET fd_array[FD_SETSIZE];
};

SOCKET socket(int af, int type, int protocol);
int bind(SOCKET s, const sockaddr* name, int namelen);
int connect(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
int send(SOCKET s, const char* data, int length, int flags);
int recv(SOCKET s, char* buffer, int length, int flags);
int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int tolength);
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromlength);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
int WSAFDIsSet(SOCKET s, fd_set* set);
int ioctlsocket(SOCKET s, long command, u_long* argument);
int setsockopt(SOCKET s, int level, int option, const char* value, int length);
int getsockopt(SOCKET s, int level, int option, char* value, int* length);
int getsockname(SOCKET s, sockaddr* name, int* length);
int getpeername(SOCKET s, sockaddr* name, int* length);
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events);

}  // namespace winsock16

// FD_ISSET on a 16-bit set (the macro names winsock::WSAFDIsSet).
namespace winsock {
inline int WSAFDIsSet(WORD s, winsock16::fd_set* set) { return winsock16::WSAFDIsSet(s, set); }
}  // namespace winsock
