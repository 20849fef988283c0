// setsockopt, getsockopt and ioctlsocket.
#include "call_support.h"
#include "caller_state.h"
#include "errno_map.h"
#include "winsock_calls.h"

#include <cstdint>
#include <cstring>

namespace winsock {
namespace {

using namespace detail;

// An integer value of the length given: a 16-bit caller's int has 2 bytes.
bool read_int(const char* value, int length, int& out) {
    // A length of 4 or more reads four bytes, and 2 or 3 reads two with the sign extended, so
    // 0xFFFF comes out as -1. memcpy is used because the caller's pointer need not be aligned for
    // an int.
    if (length >= 4) {
        std::int32_t v;
        std::memcpy(&v, value, sizeof v);
        out = v;
        return true;
    }
    if (length >= 2) {
        std::int16_t v;
        std::memcpy(&v, value, sizeof v);
        out = v;
        return true;
    }
    return false;
}

// WSAEFAULT when the room is less than a 16-bit int.
int write_int(int v, char* value, int* length) {
    if (*length >= 4) {
        std::int32_t x = v;
        std::memcpy(value, &x, sizeof x);
        *length = 4;
        return 0;
    }
    if (*length >= 2) {
        // A value too large for 16 bits is held at 32767 rather than wrapped: a buffer size of
        // 40000 would otherwise read as -25536.
        std::int16_t x = static_cast<std::int16_t>(v > 0x7FFF ? 0x7FFF : v);
        std::memcpy(value, &x, sizeof x);
        *length = 2;
        return 0;
    }
    return WSAEFAULT;
}

// Maps an option to the host's, or returns false for one that has no counterpart. The level is
// looked at first, so a TCP option number is never taken for a socket-level option with the same
// number. TCP_NODELAY is refused for anything but a stream socket.
bool host_option(int level, int option, int type, host::Option& out) {
    if (level == IPPROTO_TCP) {
        if (option != TCP_NODELAY || type != SOCK_STREAM) return false;
        out = host::Option::kNoDelay;
        return true;
    }
    switch (option) {
    case SO_REUSEADDR: out = host::Option::kReuseAddress; return true;
    case SO_KEEPALIVE: out = host::Option::kKeepAlive; return true;
    case SO_BROADCAST: out = host::Option::kBroadcast; return true;
    case SO_OOBINLINE: out = host::Option::kOobInline; return true;
    case SO_DONTROUTE: out = host::Option::kDontRoute; return true;
    case SO_RCVBUF: out = host::Option::kReceiveBuffer; return true;
    case SO_SNDBUF: out = host::Option::kSendBuffer; return true;
    default: return false;
    }
}

// 32-bit and 16-bit callers pass different numbers for this option, and both must be recognised
// wherever it is handled.
bool is_dontlinger(int option) { return option == SO_DONTLINGER || option == SO_DONTLINGER16; }

}  // namespace

int setsockopt(SOCKET s, int level, int option, const char* value, int length) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    if (level != SOL_SOCKET && level != IPPROTO_TCP) return fail(WSAEINVAL);
    if (!value) return fail(WSAEFAULT);
    // Held to the end of the call, because the socket's record is both read and changed below.
    TableLock lock(table_mutex());
    // Handled before read_int, since the value is a linger structure and not an integer. The
    // setting is only stored in the record; no host option is set for it here.
    if (level == SOL_SOCKET && option == SO_LINGER) {
        if (length < static_cast<int>(sizeof(linger))) return fail(WSAEFAULT);
        if (r->type != SOCK_STREAM) return fail(WSAENOPROTOOPT);
        linger l;
        std::memcpy(&l, value, sizeof l);
        r->linger_on = l.l_onoff != 0;
        r->linger_seconds = l.l_linger;
        return 0;
    }
    int v = 0;
    if (!read_int(value, length, v)) return fail(WSAEFAULT);
    if (level == SOL_SOCKET) {
        // The sense is inverted: a non-zero value turns lingering off, and zero turns it on.
        if (is_dontlinger(option)) {
            if (r->type != SOCK_STREAM) return fail(WSAENOPROTOOPT);
            // Lingering switched back on keeps the time set before (none:
            // 0, a reset on close, as Windows NT's sockets do it).
            r->linger_on = v == 0;
            return 0;
        }
        // Time-outs are kept in the record in milliseconds and not passed to the host; a negative
        // one is refused before anything is stored.
        if (option == SO_RCVTIMEO || option == SO_SNDTIMEO) {
            if (v < 0) return fail(WSAEINVAL);
            (option == SO_RCVTIMEO ? r->receive_timeout_ms : r->send_timeout_ms) = v;
            return 0;
        }
        if (option == SO_DEBUG) return 0;  // nothing to trace here
    }
    host::Option o;
    if (!host_option(level, option, r->type, o)) return fail(WSAENOPROTOOPT);
    // Switches reach the host as 0 or 1 whatever non-zero value the caller used, while the two
    // buffer sizes go through as they are.
    bool boolean = o != host::Option::kReceiveBuffer && o != host::Option::kSendBuffer;
    if (int e = host::set_option(r->fd, o, boolean ? (v != 0) : v)) return fail(from_errno(e));
    return 0;
}

// Answers from the socket's record where the setting is kept there, and asks the host for the
// rest. *length is the room on entry and the number of bytes written on success.
int getsockopt(SOCKET s, int level, int option, char* value, int* length) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    if (level != SOL_SOCKET && level != IPPROTO_TCP) return fail(WSAEINVAL);
    if (!value || !length) return fail(WSAEFAULT);
    TableLock lock(table_mutex());
    int v = 0;
    if (level == SOL_SOCKET) {
        if (option == SO_LINGER) {
            if (*length < static_cast<int>(sizeof(linger))) return fail(WSAEFAULT);
            linger l{static_cast<u_short>(r->linger_on), r->linger_seconds};
            std::memcpy(value, &l, sizeof l);
            *length = sizeof l;
            return 0;
        }
        // Options not kept in the record clear known and fall through to the host look-up below.
        bool known = true;
        if (is_dontlinger(option)) v = !r->linger_on;
        else if (option == SO_RCVTIMEO) v = r->receive_timeout_ms;
        else if (option == SO_SNDTIMEO) v = r->send_timeout_ms;
        else if (option == SO_TYPE) v = r->type;
        else if (option == SO_ACCEPTCONN) v = r->listening;
        else if (option == SO_DEBUG) v = 0;
        else if (option == SO_ERROR) {
            // The connect state is settled before it is read, so that a connect that has failed by
            // now can be reported. A failed connect's error takes precedence over broken_error.
            settle_connect(*r);
            v = r->connect == Connect::kFailed ? r->connect_error : r->broken_error;
        } else known = false;
        if (known) {
            if (int e = write_int(v, value, length)) return fail(e);
            return 0;
        }
    }
    // An option that is neither in the record nor known to host_option ends as WSAENOPROTOOPT.
    host::Option o;
    if (!host_option(level, option, r->type, o)) return fail(WSAENOPROTOOPT);
    if (int e = host::get_option(r->fd, o, v)) return fail(from_errno(e));
    // The host reports twice the buffer size it was given (its own
    // bookkeeping); the caller gets the size it set.
    if (o == host::Option::kReceiveBuffer || o == host::Option::kSendBuffer) v /= 2;
    else v = v != 0;
    // After a set of 32768 the host says 65536 and the halving restores 32768; with only two bytes
    // of room write_int then gives 32767.
    if (int e = write_int(v, value, length)) return fail(e);
    return 0;
}

int ioctlsocket(SOCKET s, long command, u_long* argument) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    if (!argument) return fail(WSAEFAULT);
    TableLock lock(table_mutex());
    switch (command) {
    case FIONBIO:
        // A socket with events set must stay non-blocking, so clearing the mode is refused with
        // WSAEINVAL; setting it is always accepted.
        if (*argument == 0 && r->events != 0) return fail(WSAEINVAL);
        // Only the record changes here; the host's descriptor is not touched.
        r->nonblocking = *argument != 0;
        return 0;
    case FIONREAD: {
        std::size_t n = 0;
        // A listening socket has connections waiting, not bytes, so the answer is 0 without asking
        // the host.
        if (r->listening) {
            *argument = 0;
            return 0;
        }
        // On failure the caller's variable keeps its old value, as it is written only after the
        // host has answered.
        if (int e = host::readable_bytes(r->fd, n)) return fail(from_errno(e));
        *argument = static_cast<u_long>(n);
        return 0;
    }
    case SIOCATMARK:
        // TRUE when no out-of-band data waits to be read.
        *argument = (host::poll_one(r->fd, host::kUrgent, 0) & host::kUrgent) ? 0 : 1;
        return 0;
    default: return fail(WSAEINVAL);
    }
}

}  // namespace winsock
