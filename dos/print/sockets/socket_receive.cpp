// recv and recvfrom, ioctl (bytes waiting, non-blocking) and shutdown.
#include "socket_table.h"

namespace ks {
namespace {

// One receive takes at most what the kernel's 16-bit count can say.
constexpr int kMaxReceive = 0xFFFF;

// The receive of recv and recvfrom: count, 0 at the end, or -1.
int receive(SocketRecord& r, void* buffer, int length, int flags, NET_ADDR* from) {
    // A socket shut down for receiving reads as the end of the data, not as an error. This test
    // comes first, so even a negative length returns 0 then.
    if (!(r.state & kReceiveOpen)) return 0;
    if (length < 0) return fail(KS_EINVAL);
    // Works on a copy, so that the urgent and peek bits last for this call only and the socket's
    // own flags stay as they are.
    int kflags = r.kernel_flags;
    if (flags & KS_MSG_OOB) {
        if (r.type != kTcp) return fail(KS_EOPNOTSUPP);
        kflags |= kFlagUrgent;
    }
    if (flags & KS_MSG_PEEK) {
        kflags &= ~kFlagNoWait;
        kflags |= kFlagPeek;
    }
    // A longer request is cut, not refused: 70000 asks for 65535 bytes, and the caller sees the
    // smaller count.
    int n = net_read(r.descriptor, buffer, length > kMaxReceive ? kMaxReceive : length, from, kflags);
    if (n >= 0) return n;
    switch (kernel_error) {
        case KERR_TIMEOUT:
            // The hook runs before fail, so ks_errno is KS_EINTR on return even if the hook made
            // socket calls that set it.
            if (run_state().timeout_hook) run_state().timeout_hook(99);
            return fail(KS_EINTR);
        case 19: return 0;  // end of receive
        default:
            return fail_kernel({{4, KS_ENOTCONN}, {22, KS_ENOTCONN}, {26, KS_ENOTCONN}, {9, KS_ENETUNREACH},
                                {10, KS_EHOSTUNREACH}, {20, KS_ENETRESET}, {28, KS_ENETRESET},
                                {21, KS_EWOULDBLOCK}, {36, KS_ENOBUFS}});
    }
}

}  // namespace
}  // namespace ks

using namespace ks;

// A TCP socket not yet marked connected is probed with a one-byte peek, which takes no data.
// Errors 26, 4 and 22 mean no connection; any other outcome marks it connected, and the real
// receive then reports what it finds.
int ks_recv(int s, void* buffer, int length, int flags) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (r->type == kTcp && !(r->state & kConnected)) {
        // A connect that went on without waiting may have finished.
        if (peek_waiting(*r, 1) < 0 && (kernel_error == 26 || kernel_error == 4 || kernel_error == 22))
            return fail(KS_ENOTCONN);
        r->state |= kConnected;
    }
    return receive(*r, buffer, length, flags, nullptr);
}

int ks_recvfrom(int s, void* buffer, int length, int flags, ks_sockaddr_in* from, int* from_length) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (!(r->state & kBound)) return fail(KS_EINVAL);
    NET_ADDR sender{};
    int n = receive(*r, buffer, length, flags, &sender);
    // A count of 0 can be an empty datagram or the end of receiving. sender starts zeroed, so a
    // nonzero address shows that a datagram came; otherwise from and from_length stay untouched.
    if (n > 0 || (n == 0 && sender.remote_addr != 0)) {
        if (from) {
            *from = ks_sockaddr_in{};
            from->sin_family = KS_AF_INET;
            // The port changes byte order, 80 (0x0050) becoming 0x5000, while the address is
            // copied as it stands.
            from->sin_port = swap16(sender.remote_port);
            from->sin_addr = sender.remote_addr;
        }
        if (from_length) *from_length = static_cast<int>(sizeof(ks_sockaddr_in));
    }
    return n;
}

int ks_ioctl(int s, int request, void* argument) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    switch (request) {
        case KS_FIONREAD: {
            if (!argument) return fail(KS_EFAULT);
            int n = peek_waiting(*r, kMaxReceive);
            uint32_t count = 0;
            // Error 21 means that nothing is waiting, which is a valid answer of 0 and not a
            // failure.
            if (n >= 0) count = static_cast<uint32_t>(n);
            else if (kernel_error != 21) return fail(kernel_error == 26 ? KS_ENOTSOCK : KS_EFAULT);
            *static_cast<uint32_t*>(argument) = count;
            return 0;
        }
        case KS_FIONBIO: {
            if (!argument) return fail(KS_EFAULT);
            const uint8_t on = *static_cast<const uint8_t*>(argument);
            (void)net_set_option(r->descriptor, r->type, kOptNoWait, on, 2);
            // The mode is also kept in the record, because receives and sends pass these flags to
            // the kernel with every call.
            if (on) r->kernel_flags |= kFlagNoWait;
            else r->kernel_flags &= ~kFlagNoWait;
            return 0;
        }
        default: return fail(KS_EINVAL);
    }
}

int ks_shutdown(int s, int how) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (how < 0 || how > 2) return fail(KS_EINVAL);
    // Closing the receive side only clears a bit in the record; the kernel is not told, and later
    // receives return 0.
    if (how == 0 || how == 2) r->state &= ~kReceiveOpen;
    if (how == 1 || how == 2) {
        r->state &= ~kSendOpen;
        // Only a connected TCP stream has an end to announce to the peer; for other sockets the
        // cleared bit is all that happens.
        if (r->type == kTcp && (r->state & kConnected)) (void)net_eof(r->descriptor);
    }
    return 0;
}

// Returns the earlier hook so that a caller can put it back; null turns the hook off.
KsTimeoutHook ks_set_timeout_hook(KsTimeoutHook hook) {
    KsTimeoutHook previous = run_state().timeout_hook;
    run_state().timeout_hook = hook;
    return previous;
}
