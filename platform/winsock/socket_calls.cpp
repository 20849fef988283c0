// socket, bind, connect, listen, accept, shutdown, closesocket and the
// address queries.
#include "async_select.h"
#include "blocking_wait.h"
#include "call_support.h"
#include "caller_state.h"
#include "errno_map.h"
#include "winsock_calls.h"

#include <cerrno>
#include <cstring>

namespace winsock {
namespace detail {

// Takes the table lock itself, so the caller must not hold it: the mutex is not recursive. The
// reference returned keeps the record and its descriptor alive after the lock is dropped, even if
// another thread closes the handle meanwhile.
SocketRef socket_for(SOCKET s) {
    TableLock lock(table_mutex());
    SocketRef r = find_socket(s);
    if (!r) WSASetLastError(WSAENOTSOCK);
    return r;
}

// Returns a WinSock error number for the caller to pass to fail, and leaves out untouched on
// failure. Address and port stay in network byte order throughout. A length above
// sizeof(sockaddr_in) is accepted and the excess ignored.
int read_address(const sockaddr* name, int length, host::Address& out) {
    if (!name || length < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
    sockaddr_in sin;
    std::memcpy(&sin, name, sizeof sin);
    if (sin.sin_family != AF_INET) return WSAEAFNOSUPPORT;
    out = host::Address{sin.sin_addr.s_addr, sin.sin_port};
    return 0;
}

int write_address(host::Address a, sockaddr* name, int* length) {
    if (!name || !length || *length < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = a.port;
    sin.sin_addr.s_addr = a.addr;
    std::memcpy(name, &sin, sizeof sin);
    *length = sizeof sin;
    return 0;
}

// Moves a pending connect to its final state without waiting; the caller holds the table lock. A
// connect that ended either way makes the descriptor writable, so the host's error tells success
// from failure. Reading that error clears it at the host, which is why it is kept in
// connect_error.
void settle_connect(Socket& s) {
    if (s.connect != Connect::kPending) return;
    if (!host::poll_one(s.fd, host::kWritable, 0)) return;
    int e = host::take_error(s.fd);
    if (e == 0) {
        s.connect = Connect::kConnected;
    } else {
        s.connect = Connect::kFailed;
        s.connect_error = from_errno(e);
    }
}

void close_sockets_of(Owner owner) {
    TableLock lock(table_mutex());
    // sockets_of returns a copy, so removing entries from the table does not disturb this loop.
    // The copy also holds the records until the loop ends.
    for (auto& [h, s] : sockets_of(owner)) {
        s->closed = true;
        forget_async(*s);
        remove_socket(h);
    }
    wake_notifier();
}

}  // namespace detail

using namespace detail;

SOCKET socket(int af, int type, int protocol) {
    if (!enter_call()) return INVALID_SOCKET;
    if (af != AF_INET) return fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
    if (type != SOCK_STREAM && type != SOCK_DGRAM) return fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
    int wanted = type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP;
    if (protocol != 0 && protocol != wanted) return fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
    // From here the record owns the descriptor: if the table turns out to be full, dropping the
    // record closes it.
    auto s = std::make_shared<Socket>();
    s->type = type;
    s->owner = current_owner();
    if (int e = host::open(type, 0, s->fd)) return fail(from_errno(e)), INVALID_SOCKET;
    TableLock lock(table_mutex());
    SOCKET h = add_socket(s);
    if (!h) return fail(WSAEMFILE), INVALID_SOCKET;
    return h;
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    host::Address a;
    if (int e = read_address(name, namelen, a)) return fail(e);
    TableLock lock(table_mutex());
    // A socket is bound once. connect and accept set the flag too, so a bind after either of them
    // also ends here.
    if (r->bound) return fail(WSAEINVAL);
    if (int e = host::bind(r->fd, a)) return fail(from_errno(e));
    r->bound = true;
    return 0;
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    host::Address a;
    if (int e = read_address(name, namelen, a)) return fail(e);
    if (a.addr == INADDR_ANY || a.port == 0) return fail(WSAEADDRNOTAVAIL);
    bool blocking;
    {
        // The lock is confined to this block because the wait below takes the same mutex in its
        // test, and would deadlock if it were still held.
        TableLock lock(table_mutex());
        if (r->listening) return fail(WSAEINVAL);
        // Settling first lets a connect that has ended since the last call count as connected or
        // failed. Only one still under way gives WSAEALREADY, and a failed one may be tried again.
        settle_connect(*r);
        if (r->connect == Connect::kPending) return fail(WSAEALREADY);
        if (r->connect == Connect::kConnected && r->type == SOCK_STREAM) return fail(WSAEISCONN);
        int e = host::connect(r->fd, a);
        if (e != 0 && e != EINPROGRESS) {
            r->connect = Connect::kFailed;
            r->connect_error = from_errno(e);
            return fail(r->connect_error);
        }
        // The host picks a local address when it connects, so getsockname works from now on
        // without a bind.
        r->bound = true;
        r->connect_reported = false;
        r->connect = e == 0 ? Connect::kConnected : Connect::kPending;
        rearm(*r, FD_CONNECT | FD_WRITE);
        if (e == 0) return 0;
        blocking = !r->nonblocking;
    }
    if (!blocking) return fail(WSAEWOULDBLOCK);
    WaitEnd end = block_on_socket(r, host::kWritable, 0, [&] {
        TableLock lock(table_mutex());
        settle_connect(*r);
        return r->connect != Connect::kPending;
    });
    // A wait that was cut short leaves the state at kPending, so a later call can still settle the
    // connect.
    if (end != WaitEnd::kDone) return fail(wait_error(end));
    TableLock lock(table_mutex());
    if (r->connect == Connect::kFailed) return fail(r->connect_error);
    return 0;
}

int listen(SOCKET s, int backlog) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    TableLock lock(table_mutex());
    if (r->type != SOCK_STREAM) return fail(WSAEOPNOTSUPP);
    if (r->connect == Connect::kConnected || r->connect == Connect::kPending) return fail(WSAEISCONN);
    if (!r->bound) return fail(WSAEINVAL);
    // The backlog is clamped, not refused: 0 or -3 becomes 1, and anything above SOMAXCONN becomes
    // SOMAXCONN.
    if (backlog < 1) backlog = 1;
    if (backlog > SOMAXCONN) backlog = SOMAXCONN;
    if (int e = host::listen(r->fd, backlog)) return fail(from_errno(e));
    r->listening = true;
    rearm(*r, FD_ACCEPT);
    return 0;
}

SOCKET accept(SOCKET s, sockaddr* address, int* length) {
    if (!enter_call()) return INVALID_SOCKET;
    SocketRef r = socket_for(s);
    if (!r) return INVALID_SOCKET;
    // Checked before anything is accepted, so that a bad buffer does not cost the caller a waiting
    // connection. It is also why the result of write_address can be ignored at the end.
    if (address && (!length || *length < static_cast<int>(sizeof(sockaddr_in)))) return fail(WSAEFAULT), INVALID_SOCKET;
    bool blocking;
    {
        TableLock lock(table_mutex());
        if (!r->listening) return fail(WSAEINVAL), INVALID_SOCKET;
        blocking = !r->nonblocking;
    }
    int fd = -1, error = 0;
    host::Address peer;
    // One try at accepting. It returns false only on EAGAIN, which keeps a blocking caller
    // waiting; any other outcome ends the wait and is left in error and fd.
    auto attempt = [&] {
        TableLock lock(table_mutex());
        error = host::accept(r->fd, fd, peer);
        // Accepting re-enables FD_ACCEPT, whatever it found.
        rearm(*r, FD_ACCEPT);
        return error != EAGAIN;
    };
    // A non-blocking listener tries once, and an EAGAIN then goes through from_errno like any
    // other error.
    if (!blocking) {
        attempt();
    } else if (WaitEnd end = block_on_socket(r, host::kReadable, 0, attempt); end != WaitEnd::kDone) {
        return fail(wait_error(end)), INVALID_SOCKET;
    }
    if (error) return fail(from_errno(error)), INVALID_SOCKET;
    auto n = std::make_shared<Socket>();
    n->fd = fd;
    TableLock lock(table_mutex());
    n->type = SOCK_STREAM;
    n->owner = current_owner();
    n->bound = true;
    n->connect = Connect::kConnected;
    // The new socket inherits the listener's mode, time-outs, linger and event settings as they
    // stand now, not as they were when the wait began.
    n->nonblocking = r->nonblocking;
    n->linger_on = r->linger_on;
    n->linger_seconds = r->linger_seconds;
    n->receive_timeout_ms = r->receive_timeout_ms;
    n->send_timeout_ms = r->send_timeout_ms;
    n->window = r->window;
    n->message = r->message;
    n->events = r->events;
    n->connect_reported = true;
    SOCKET h = add_socket(n);
    if (!h) return fail(WSAEMFILE), INVALID_SOCKET;
    rearm(*n, FD_READ | FD_WRITE | FD_OOB | FD_CLOSE);
    if (address) (void)write_address(peer, address, length);
    return h;
}

int shutdown(SOCKET s, int how) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    if (how < SD_RECEIVE || how > SD_BOTH) return fail(WSAEINVAL);
    TableLock lock(table_mutex());
    settle_connect(*r);
    if (r->type == SOCK_STREAM && r->connect != Connect::kConnected) return fail(WSAENOTCONN);
    // A host error counts only for streams. On a datagram socket it is ignored and the flags below
    // are set all the same, with SD_BOTH setting both.
    if (int e = host::shutdown(r->fd, how); e && r->type == SOCK_STREAM) return fail(from_errno(e));
    if (how != SD_SEND) r->shut_receive = true;
    if (how != SD_RECEIVE) r->shut_send = true;
    wake_notifier();
    return 0;
}

int closesocket(SOCKET s) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    bool linger_wait = false, blocking = false;
    int linger_ms = 0;
    {
        TableLock lock(table_mutex());
        // Linger with a time of 0 asks for an abortive close: the host drops unsent data and
        // resets the connection when the descriptor closes.
        if (r->linger_on && r->linger_seconds == 0) {
            (void)host::set_linger(r->fd, true, 0);
        } else if (r->linger_on && r->type == SOCK_STREAM && r->connect == Connect::kConnected) {
            std::size_t unsent = 0;
            if (host::unsent_bytes(r->fd, unsent) == 0 && unsent > 0) {
                // The socket stays open and in the table, so the caller can try closesocket again
                // later.
                if (r->nonblocking) return fail(WSAEWOULDBLOCK);
                linger_wait = true;
                blocking = true;
                // The seconds are 16 bits wide, so the largest product is 65535 * 1000 =
                // 65,535,000, which fits an int.
                linger_ms = r->linger_seconds * 1000;
            }
        }
    }
    if (linger_wait && blocking) {
        // The wait ends when nothing is left unsent, or when the host can no longer tell.
        WaitEnd end = block_on_socket(r, 0, linger_ms, [&] {
            TableLock lock(table_mutex());
            std::size_t unsent = 0;
            return host::unsent_bytes(r->fd, unsent) != 0 || unsent == 0;
        });
        // A cancelled wait returns before closed is set, so the handle remains valid.
        if (end == WaitEnd::kCancelled) return fail(WSAEINTR);
        // When the time ran out the rest is given up and the connection
        // reset, as an abortive close.
        if (end == WaitEnd::kTimedOut) {
            TableLock lock(table_mutex());
            (void)host::set_linger(r->fd, true, 0);
        }
    }
    TableLock lock(table_mutex());
    // The lock was free during the wait, so another thread may have closed the socket. Without
    // this test the handle would be removed a second time.
    if (r->closed) return fail(WSAENOTSOCK);
    // Calls blocked on this record hold their own references, so the descriptor is closed only
    // when the last of them lets go.
    r->closed = true;
    forget_async(*r);
    remove_socket(s);
    wake_notifier();
    return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* length) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    TableLock lock(table_mutex());
    if (!r->bound) return fail(WSAEINVAL);
    host::Address a;
    if (int e = host::local_address(r->fd, a)) return fail(from_errno(e));
    if (int e = write_address(a, name, length)) return fail(e);
    return 0;
}

int getpeername(SOCKET s, sockaddr* name, int* length) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    TableLock lock(table_mutex());
    // Settled first, so that a non-blocking connect that has just succeeded is not reported as
    // unconnected.
    settle_connect(*r);
    if (r->connect != Connect::kConnected) return fail(WSAENOTCONN);
    host::Address a;
    if (int e = host::peer_address(r->fd, a)) return fail(from_errno(e));
    if (int e = write_address(a, name, length)) return fail(e);
    return 0;
}

}  // namespace winsock
