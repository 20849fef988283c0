// The 16-bit forms: handles widened on the way in, narrowed on the way out,
// and 16-bit sets copied to and from the lists that select works on.
#include "winsock16.h"

#include "caller_state.h"
#include "errno_map.h"
#include "select_core.h"

#include <vector>

namespace winsock16 {
namespace {

::winsock::SOCKET wide(SOCKET s) { return s == INVALID_SOCKET ? ::winsock::INVALID_SOCKET : s; }

// Handles stay below 0x8000, so every real one fits.
SOCKET narrow(::winsock::SOCKET s) { return s == ::winsock::INVALID_SOCKET ? INVALID_SOCKET : static_cast<SOCKET>(s); }

}  // namespace

// A failure is INVALID_SOCKET in both widths but with different values, so narrow and wide
// translate it explicitly. Error numbers need no translation, as the 32-bit call records them.
SOCKET socket(int af, int type, int protocol) { return narrow(::winsock::socket(af, type, protocol)); }
int bind(SOCKET s, const sockaddr* name, int namelen) { return ::winsock::bind(wide(s), name, namelen); }
int connect(SOCKET s, const sockaddr* name, int namelen) { return ::winsock::connect(wide(s), name, namelen); }
int listen(SOCKET s, int backlog) { return ::winsock::listen(wide(s), backlog); }
SOCKET accept(SOCKET s, sockaddr* address, int* length) {
    return narrow(::winsock::accept(wide(s), address, length));
}
int send(SOCKET s, const char* data, int length, int flags) { return ::winsock::send(wide(s), data, length, flags); }
int recv(SOCKET s, char* buffer, int length, int flags) { return ::winsock::recv(wide(s), buffer, length, flags); }
int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int tolength) {
    return ::winsock::sendto(wide(s), data, length, flags, to, tolength);
}
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromlength) {
    return ::winsock::recvfrom(wide(s), buffer, length, flags, from, fromlength);
}
int shutdown(SOCKET s, int how) { return ::winsock::shutdown(wide(s), how); }
int closesocket(SOCKET s) { return ::winsock::closesocket(wide(s)); }

// Works on widened copies of the sets and writes them back only on success, so after an error the
// caller's sets are unchanged. The first argument is ignored.
int select(int, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
    // The order read, write, except must match that of SelectSets.
    fd_set* sets[3] = {readfds, writefds, exceptfds};
    std::vector<::winsock::SOCKET> lists[3];
    ::winsock::detail::SelectSets pointers{};
    for (int k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        // Tested before the copy, which would otherwise read past fd_array. enter_call goes first,
        // so that a missing start-up is reported ahead of the bad count.
        if (sets[k]->fd_count > FD_SETSIZE)
            return ::winsock::detail::enter_call() ? ::winsock::detail::fail(WSAEINVAL) : SOCKET_ERROR;
        for (unsigned i = 0; i < sets[k]->fd_count; ++i) lists[k].push_back(wide(sets[k]->fd_array[i]));
        // A set that was not given keeps its null pointer, which select_sockets takes as absent;
        // an empty set is passed as an empty list.
        pointers[k] = &lists[k];
    }
    int n = ::winsock::detail::select_sockets(pointers, timeout);
    if (n == SOCKET_ERROR) return n;
    for (int k = 0; k < 3; ++k) {
        if (!sets[k]) continue;
        // Lists only shrink, so the result fits the array. With handles 3, 5 and 9 given and only
        // 5 ready, the count becomes 1 and fd_array[0] becomes 5; the slots after it keep their
        // old values and no longer count.
        sets[k]->fd_count = static_cast<u_short>(lists[k].size());
        for (std::size_t i = 0; i < lists[k].size(); ++i) sets[k]->fd_array[i] = narrow(lists[k][i]);
    }
    return n;
}

int WSAFDIsSet(SOCKET s, fd_set* set) {
    if (!set) return 0;
    // The second bound keeps an oversized count from leading the search past the end of the array.
    for (unsigned i = 0; i < set->fd_count && i < static_cast<unsigned>(FD_SETSIZE); ++i)
        if (set->fd_array[i] == s) return 1;
    return 0;
}

int ioctlsocket(SOCKET s, long command, u_long* argument) { return ::winsock::ioctlsocket(wide(s), command, argument); }
int setsockopt(SOCKET s, int level, int option, const char* value, int length) {
    return ::winsock::setsockopt(wide(s), level, option, value, length);
}
int getsockopt(SOCKET s, int level, int option, char* value, int* length) {
    return ::winsock::getsockopt(wide(s), level, option, value, length);
}
int getsockname(SOCKET s, sockaddr* name, int* length) { return ::winsock::getsockname(wide(s), name, length); }
int getpeername(SOCKET s, sockaddr* name, int* length) { return ::winsock::getpeername(wide(s), name, length); }
// The events are set on the record that the 32-bit calls use as well, since both widths of a
// handle name the same socket.
int WSAAsyncSelect(SOCKET s, HWND window, UINT message, long events) {
    return ::winsock::WSAAsyncSelect(wide(s), window, message, events);
}

}  // namespace winsock16
