// Windows Sockets 1.1 for the suite's 16-bit modules (WINSOCK.DLL): the
// same calls and records as winsock.h, but a socket is a 16-bit handle and
// fd_set holds a 16-bit count and 16-bit handles. The calls answer from
// the one socket table that the 32-bit forms use; integer option values
// are 2 bytes, as a 16-bit int is.
#pragma once

#include "winsock.h"

namespace winsock16 {

using namespace ::winsock;  // the records, numbers and socket-free calls
// Names that the C library also has at global scope, which the directive
// alone would leave ambiguous.
using ::winsock::hostent;
using ::winsock::in_addr;
using ::winsock::linger;
using ::winsock::servent;
using ::winsock::sockaddr;
using ::winsock::sockaddr_in;
using ::winsock::timeval;
using ::winsock::u_char;
using ::winsock::u_int;
using ::winsock::u_long;
using ::winsock::u_short;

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
