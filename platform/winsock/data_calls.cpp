// send, sendto, recv and recvfrom.
#include "async_select.h"
#include "blocking_wait.h"
#include "call_support.h"
#include "caller_state.h"
#include "errno_map.h"
#include "winsock_calls.h"
#include "winsock_faults.h"

#include <cerrno>

namespace winsock {
namespace {

using namespace detail;

// Checks the arguments and the socket's state, then sends through one attempt lambda: run once for
// a nonblocking socket, or by block_on_socket until it answers true. total and error live outside
// the lambda, so they carry progress from one attempt to the next.
int send_common(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int tolength) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    if (length < 0) return fail(WSAEINVAL);
    if (!data && length > 0) return fail(WSAEFAULT);
    if (flags & ~(MSG_OOB | MSG_DONTROUTE)) return fail(WSAEINVAL);
    host::Address target;
    bool datagram_to = false;
    bool blocking;
    int timeout_ms;
    {
        TableLock lock(table_mutex());
        // A destination counts only for datagrams; on a stream socket it is ignored, and sendto
        // needs a connection just as send does.
        datagram_to = to && r->type == SOCK_DGRAM;
        if (datagram_to) {
            if (int e = read_address(to, tolength, target)) return fail(e);
            if (target.addr == INADDR_ANY || target.port == 0) return fail(WSAEADDRNOTAVAIL);
        }
        settle_connect(*r);
        if (r->shut_send) return fail(WSAESHUTDOWN);
        // A datagram socket sent to without a destination must have been connected first.
        if (!datagram_to && r->connect != Connect::kConnected) return fail(WSAENOTCONN);
        // A break noted by an earlier send or recv is reported again without asking the host.
        if (r->broken_error) return fail(r->broken_error);
        // Mode and timeout are copied under the lock, so a change made during the wait does not
        // affect this call.
        blocking = !r->nonblocking;
        timeout_ms = r->send_timeout_ms;
    }
    if (int e = send_fault()) return fail(e);
    std::size_t total = 0;
    int error = 0;
    auto attempt = [&] {
        TableLock lock(table_mutex());
        std::size_t sent = 0;
        // Offers only what is still unsent: with length 10 and total 4, the next attempt passes
        // the 6 bytes from offset 4.
        error = host::send(r->fd, data + total, static_cast<std::size_t>(length) - total, flags,
                           datagram_to ? &target : nullptr, sent);
        if (error == EAGAIN) {
            // Only a send that would block re-enables FD_WRITE.
            if (!blocking) rearm(*r, FD_WRITE);
            return false;
        }
        if (error) {
            if (r->type == SOCK_STREAM && (error == ECONNRESET || error == EPIPE)) r->broken_error = WSAECONNRESET;
            return true;
        }
        // The host gives an unbound datagram socket a local port when it first sends, so
        // recv_common may accept the socket from now on.
        if (datagram_to) r->bound = true;
        total += sent;
        // A blocking stream send goes on until all of it is out.
        return !blocking || r->type != SOCK_STREAM || total == static_cast<std::size_t>(length);
    };
    if (!blocking) {
        if (!attempt()) return fail(WSAEWOULDBLOCK);
    } else if (WaitEnd end = block_on_socket(r, host::kWritable, timeout_ms, attempt); end != WaitEnd::kDone) {
        // A stream send cancelled or timed out midway answers what has gone out, say 6000 of 10000
        // bytes, so the caller knows where to resume; the wait's error is given only when nothing
        // was sent.
        if (total > 0) return static_cast<int>(total);
        return fail(wait_error(end));
    }
    if (error) return fail(from_errno(error));
    return static_cast<int>(total);
}

// Follows the same plan as send_common, but one successful attempt is enough: whatever has arrived
// is returned, even if it is less than length.
int recv_common(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromlength) {
    if (!enter_call()) return SOCKET_ERROR;
    SocketRef r = socket_for(s);
    if (!r) return SOCKET_ERROR;
    if (length < 0) return fail(WSAEINVAL);
    if (!buffer && length > 0) return fail(WSAEFAULT);
    if (flags & ~(MSG_OOB | MSG_PEEK)) return fail(WSAEINVAL);
    // The notification this read re-enables: out-of-band reads and ordinary reads each have their
    // own.
    const long rearms = (flags & MSG_OOB) ? FD_OOB : FD_READ;
    bool blocking;
    int timeout_ms;
    {
        TableLock lock(table_mutex());
        // Checked before anything is read, because a datagram taken from the host could not be put
        // back if its sender's address did not fit.
        if (from && r->type == SOCK_DGRAM && (!fromlength || *fromlength < static_cast<int>(sizeof(sockaddr_in))))
            return fail(WSAEFAULT);
        settle_connect(*r);
        if (r->listening || (r->type == SOCK_STREAM && r->connect != Connect::kConnected)) return fail(WSAENOTCONN);
        if (r->type == SOCK_DGRAM && !r->bound) return fail(WSAEINVAL);
        if (r->shut_receive) return fail(WSAESHUTDOWN);
        blocking = !r->nonblocking;
        timeout_ms = r->receive_timeout_ms;
    }
    if (int e = recv_fault()) {
        TableLock lock(table_mutex());
        // A read that fails here re-enables its notification too, just as a real attempt does.
        rearm(*r, rearms);
        return fail(e);
    }
    std::size_t got = 0;
    bool truncated = false;
    int error = 0;
    host::Address peer;
    auto attempt = [&] {
        TableLock lock(table_mutex());
        error = host::recv(r->fd, buffer, static_cast<std::size_t>(length), flags, &peer, got, truncated);
        // Done whatever the host answered, unlike a send, which re-enables FD_WRITE only when it
        // would block.
        rearm(*r, rearms);
        if (error == EAGAIN) return false;
        // On a stream, got == 0 normally means the peer closed. A zero-length read also gets 0
        // bytes, so the length test keeps it from being taken for a break.
        if (r->type == SOCK_STREAM) {
            if (error == ECONNRESET || error == ETIMEDOUT) r->broken_error = from_errno(error);
            // The host tells a broken connection once; later reads see the
            // end of it, where WinSock goes on reporting the break.
            if (!error && got == 0 && length > 0 && r->broken_error) error = -1;
        }
        return true;
    };
    if (!blocking) {
        if (!attempt()) return fail(WSAEWOULDBLOCK);
    } else if (WaitEnd end = block_on_socket(r, host::kReadable | host::kPeerClosed, timeout_ms, attempt);
               end != WaitEnd::kDone) {
        // No partial count to answer here: the first attempt that gets data ends the wait.
        return fail(wait_error(end));
    }
    // -1 marks a noted break, not a host errno. After a reset the first recv stores and reports
    // the error; the next reads 0 bytes from the host, gets -1 and reports the stored code again.
    if (error == -1) {
        TableLock lock(table_mutex());
        return fail(r->broken_error);
    }
    if (error) return fail(from_errno(error));
    // Written before the truncation check, so a datagram too long for the buffer still names its
    // sender.
    if (from && r->type == SOCK_DGRAM) (void)write_address(peer, from, fromlength);
    if (truncated) return fail(WSAEMSGSIZE);
    return static_cast<int>(got);
}

}  // namespace

int send(SOCKET s, const char* data, int length, int flags) { return send_common(s, data, length, flags, nullptr, 0); }

int sendto(SOCKET s, const char* data, int length, int flags, const sockaddr* to, int tolength) {
    return send_common(s, data, length, flags, to, tolength);
}

int recv(SOCKET s, char* buffer, int length, int flags) {
    return recv_common(s, buffer, length, flags, nullptr, nullptr);
}

// On a stream socket from and fromlength are left untouched.
int recvfrom(SOCKET s, char* buffer, int length, int flags, sockaddr* from, int* fromlength) {
    return recv_common(s, buffer, length, flags, from, fromlength);
}

}  // namespace winsock
