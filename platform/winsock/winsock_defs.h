// The records and numbers of Windows Sockets 1.1 for its callers: socket
// handles, WinSock's fd_set (a count and an array of handles, not a bit
// mask), addresses, options, ioctl commands and the WSAAsyncSelect events.
//
// Many of these names are macros of the host's socket headers with other
// values, so a file that includes this one must not include those (the
// stand-in itself reaches the host only through host_net.h).
#pragma once

#if defined(SOL_SOCKET) || defined(SO_LINGER) || defined(SOCK_STREAM)
#error "winsock_defs.h and the host's socket headers do not mix in one file"
#endif

#include "winsock_startup.h"

#include <cstdint>
#include <type_traits>

// The host's <sys/select.h> comes in through the C library's own headers
// sooner or later; taken first, its macros give way to WinSock's (below),
// which work on WinSock's sets, and cannot come back after them.
#include <sys/select.h>
#undef FD_SETSIZE
#undef FD_SET
#undef FD_CLR
#undef FD_ZERO
#undef FD_ISSET

namespace winsock {

using u_char = std::uint8_t;
using u_short = std::uint16_t;
using u_int = std::uint32_t;
using u_long = std::uint32_t;  // 32 bits, as in every Windows build

// A socket is a small integer from the stand-in's table.
using SOCKET = u_int;
constexpr SOCKET INVALID_SOCKET = ~SOCKET{0};

constexpr int FD_SETSIZE = 64;
struct fd_set {
    u_int fd_count;
    SOCKET fd_array[FD_SETSIZE];
};

struct timeval {
    std::int32_t tv_sec;
    std::int32_t tv_usec;
};

struct linger {
    u_short l_onoff;
    u_short l_linger;  // seconds
};

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};

struct sockaddr_in {
    short sin_family;
    u_short sin_port;  // network order
    in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);

constexpr int AF_UNSPEC = 0;
constexpr int PF_INET = AF_INET;

constexpr int SOCK_STREAM = 1;
constexpr int SOCK_DGRAM = 2;
constexpr int SOCK_RAW = 3;

constexpr int IPPROTO_IP = 0;
constexpr int IPPROTO_ICMP = 1;
constexpr int IPPROTO_TCP = 6;
constexpr int IPPROTO_UDP = 17;

constexpr u_long INADDR_ANY = 0x00000000;
constexpr u_long INADDR_LOOPBACK = 0x7F000001;  // host order, as htonl takes it
constexpr u_long INADDR_BROADCAST = 0xFFFFFFFF;

constexpr int SOMAXCONN = 5;

constexpr int MSG_OOB = 0x1;
constexpr int MSG_PEEK = 0x2;
constexpr int MSG_DONTROUTE = 0x4;

// shutdown's `how`.
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;

constexpr int SOL_SOCKET = 0xFFFF;
constexpr int SO_DEBUG = 0x0001;
constexpr int SO_ACCEPTCONN = 0x0002;
constexpr int SO_REUSEADDR = 0x0004;
constexpr int SO_KEEPALIVE = 0x0008;
constexpr int SO_DONTROUTE = 0x0010;
constexpr int SO_BROADCAST = 0x0020;
constexpr int SO_USELOOPBACK = 0x0040;
constexpr int SO_LINGER = 0x0080;
constexpr int SO_OOBINLINE = 0x0100;
// ~SO_LINGER: a 32-bit caller passes -129, a 16-bit one 0xFF7F; both are
// taken.
constexpr int SO_DONTLINGER = ~SO_LINGER;
constexpr int SO_DONTLINGER16 = 0xFF7F;
constexpr int SO_SNDBUF = 0x1001;
constexpr int SO_RCVBUF = 0x1002;
constexpr int SO_SNDLOWAT = 0x1003;
constexpr int SO_RCVLOWAT = 0x1004;
constexpr int SO_SNDTIMEO = 0x1005;  // milliseconds, for blocking sends
constexpr int SO_RCVTIMEO = 0x1006;  // milliseconds, for blocking receives
constexpr int SO_ERROR = 0x1007;
constexpr int SO_TYPE = 0x1008;
constexpr int TCP_NODELAY = 0x0001;

// ioctlsocket's commands (their argument is a u_long).
constexpr long FIONREAD = 0x4004667F;
constexpr long FIONBIO = static_cast<long>(static_cast<std::int32_t>(0x8004667E));
constexpr long FIOASYNC = static_cast<long>(static_cast<std::int32_t>(0x8004667D));
constexpr long SIOCATMARK = 0x40047307;

// WSAAsyncSelect's events; its messages carry the socket in wParam and
// WSAMAKESELECTREPLY(event, error) in lParam.
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;
constexpr long FD_ALL_EVENTS = 0x3F;

constexpr std::uint32_t WSAMAKESELECTREPLY(unsigned event, unsigned error) {
    return (event & 0xFFFF) | ((error & 0xFFFF) << 16);
}
constexpr unsigned WSAGETSELECTEVENT(std::uintptr_t lparam) { return lparam & 0xFFFF; }
constexpr unsigned WSAGETSELECTERROR(std::uintptr_t lparam) { return (lparam >> 16) & 0xFFFF; }

// The fd_set helpers of WinSock for either set (32-bit here, 16-bit in
// winsock16.h).
template <class Set, class S>
void fd_add(S s, Set* set) {
    using Handle = std::remove_reference_t<decltype(set->fd_array[0])>;
    Handle h = static_cast<Handle>(s);
    for (unsigned i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == h) return;
    if (set->fd_count < FD_SETSIZE) set->fd_array[set->fd_count++] = h;
}
template <class Set, class S>
void fd_remove(S s, Set* set) {
    using Handle = std::remove_reference_t<decltype(set->fd_array[0])>;
    Handle h = static_cast<Handle>(s);
    for (unsigned i = 0; i < set->fd_count; ++i) {
        if (set->fd_array[i] != h) continue;
        for (; i + 1 < set->fd_count; ++i) set->fd_array[i] = set->fd_array[i + 1];
        --set->fd_count;
        return;
    }
}

}  // namespace winsock

#define FD_SET(s, set) (::winsock::fd_add((s), (set)))
#define FD_CLR(s, set) (::winsock::fd_remove((s), (set)))
#define FD_ZERO(set) ((set)->fd_count = 0)
#define FD_ISSET(s, set) (::winsock::WSAFDIsSet((s), (set)))
