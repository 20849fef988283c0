// Moving data: the kernel's read, write and write-to functions, the
// readiness masks of its poll and the status block of one descriptor.
#include <arpa/inet.h>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "stack_descriptors.h"

namespace stack::detail {
namespace {

// Either error means the connection is gone. fn_read and fn_write note it in reset_seen before
// they hand errno to fail_errno.
bool is_reset(int err) { return err == ECONNRESET || err == EPIPE; }

// Fails r unless d has a working Linux socket to move data on: a TCP open
// that failed gives its own failure, one still under way 26.
bool ready_for_data(Regs& r, Descriptor& d) {
    // Must run before the phase is tested; fn_poll and fn_status keep the same order.
    settle(d);
    if (d.phase == Phase::failed) {
        fail(r, d.failure, d.failure_sub);
        return false;
    }
    // Phase::local passes, so a datagram descriptor without a peer can still move data.
    if (d.fd < 0 || d.phase == Phase::connecting || d.phase == Phase::listening) {
        fail(r, kErrNotEstablished);
        return false;
    }
    return true;
}

// Limits instead of wrapping: 70000 becomes 65535, where a bare cast would give 4464, and a
// negative count becomes 0.
uint16_t clip16(long n) { return static_cast<uint16_t>(std::clamp<long>(n, 0, 0xFFFF)); }

}  // namespace

void fn_read(Regs& r, std::unique_lock<std::mutex>& lock) {
    Descriptor* d = lookup(r);
    if (!d || !ready_for_data(r, *d)) return;
    const uint16_t flags = r.dx;
    const bool peek = (flags & kFlagPeek) != 0;
    // Kept in a local because the lock is dropped during the wait, when d may be released; the
    // copy is compared with d->fd afterwards.
    const int fd = d->fd;
    const bool datagram = d->type == kTypeUdp;
    if (!(flags & kFlagNoWait)) {
        // Other descriptors stay usable while this one waits.
        const uint32_t timeout = d->timeout_ms;
        lock.unlock();
        int w = wait_for(fd, POLLIN, timeout);
        lock.lock();
        if (!d->used || d->fd != fd) return fail(r, kErrNotNetDescriptor);  // released meanwhile
        if (w == 0) return fail(r, kErrTimeout);
        if (w < 0) return fail_errno(r, errno, datagram);
    }
    uint8_t scratch[1];
    // Without an SI buffer a peek still asks for one byte, so that a result of 0 can be told apart
    // as the end of the stream. A plain read asks for none.
    void* buffer = r.ptr_si ? r.ptr_si : scratch;
    const size_t room = r.ptr_si ? r.cx : (peek ? 1 : 0);
    // The waiting was done above without the lock. If another reader took the data in between,
    // this call fails at once instead of blocking with the lock held.
    int sys_flags = MSG_DONTWAIT;
    if (peek) sys_flags |= MSG_PEEK;
    if (flags & kFlagUrgent) sys_flags |= MSG_OOB;
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    ssize_t n = ::recvfrom(fd, buffer, room, sys_flags, reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n < 0) {
        if (is_reset(errno)) d->reset_seen = true;
        return fail_errno(r, errno, datagram);
    }
    // 0 means the peer has finished sending only on a stream that was asked for at least one byte.
    // An empty datagram, or a read with no room, also gives 0 and succeeds.
    if (n == 0 && !datagram && room > 0) return fail(r, kErrEndOfReceive);
    if (!r.ptr_si && peek) {
        // How much waits: the stream's bytes, or the next datagram's size.
        int waiting = 0;
        ::ioctl(fd, FIONREAD, &waiting);
        // Replaces the probe's count of at most 1. With 500 bytes waiting and CX 200, the caller
        // is told 200.
        n = std::min<long>(waiting, r.cx);
    }
    // The kernel shortens from_len when it has no sender address to give, as on a TCP stream; the
    // DI buffer is then left as it was.
    if (r.ptr_di && from_len >= sizeof from) write_address(r.ptr_di, from);
    r.cx = static_cast<uint16_t>(n);
    ok(r, static_cast<uint16_t>(n));
}

void fn_write(Regs& r, bool to_address) {
    Descriptor* d = lookup(r);
    if (!d || !ready_for_data(r, *d)) return;
    // A null buffer is accepted with a count of 0, which on a datagram socket sends an empty
    // datagram.
    if (!r.ptr_si && r.cx) return fail(r, kErrBadArgument);
    // After 18h the sending side is over: that is no reset.
    if (d->eof_sent) return fail(r, kErrEndOfReceive);
    // Without MSG_NOSIGNAL, writing to a broken stream would raise SIGPIPE, which ends the process
    // by default. With it the call returns EPIPE, handled below.
    int sys_flags = MSG_NOSIGNAL;
    if (r.dx & kFlagNoWait) sys_flags |= MSG_DONTWAIT;
    if (r.dx & kFlagUrgent) sys_flags |= MSG_OOB;
    if ((r.dx & kFlagBroadcast) && d->type == kTypeUdp) {
        int on = 1;
        ::setsockopt(d->fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    ssize_t n;
    Address a;
    if (to_address) {
        if (!r.ptr_di) return fail(r, kErrBadArgument);
        a = read_address(r.ptr_di);
    }
    // An IP of 0 in the caller's address block also means the connected peer.
    if (a.ip != 0) {
        sockaddr_in sa = to_sockaddr(a.ip, a.port);
        n = ::sendto(d->fd, r.ptr_si, r.cx, sys_flags, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } else {
        // No address: the connected peer.
        n = ::send(d->fd, r.ptr_si, r.cx, sys_flags);
    }
    if (n < 0) {
        if (is_reset(errno)) d->reset_seen = true;
        return fail_errno(r, errno, d->type == kTypeUdp);
    }
    // At most CX bytes are sent, so the count fits 16 bits. It can be smaller than CX, and the
    // caller has to send the rest.
    ok(r, static_cast<uint16_t>(n));
}

// Readiness masks of descriptors 0 to BX (at most 31): bit n set when
// descriptor n has something to read, or an error to report (DX buffer),
// or room to write (DI buffer).
void fn_poll(Regs& r) {
    // The limit of 31 keeps each shift within a 32-bit mask and i within the arrays. With no
    // descriptors highest is -1, the loop is skipped and both masks are 0.
    const int highest = std::min<int>({r.bx, 31, descriptor_count() - 1});
    pollfd fds[32];
    int which[32];
    int count = 0;
    uint32_t readable = 0, writable = 0;
    for (int i = 0; i <= highest; ++i) {
        Descriptor& d = descriptor_at(i);
        if (!d.used) continue;
        settle(d);
        // Both bits are set, so a caller waiting for either direction wakes up and meets the
        // failure in its next call.
        if (d.phase == Phase::failed) {
            readable |= 1u << i;
            writable |= 1u << i;
            continue;
        }
        if (d.fd < 0 || d.phase == Phase::connecting) continue;
        // A listening socket has nothing to write; POLLIN on it means a connection is waiting to
        // be accepted.
        fds[count] = pollfd{d.fd, static_cast<short>(d.phase == Phase::listening ? POLLIN : (POLLIN | POLLOUT)), 0};
        // fds is packed while the masks go by descriptor number, so which maps back. With
        // descriptors 0 and 3 polled, which is {0, 3} and entry 1 sets bit 3, value 8.
        which[count++] = i;
    }
    // A timeout of 0 takes a snapshot without blocking.
    if (count > 0 && ::poll(fds, static_cast<nfds_t>(count), 0) > 0) {
        for (int k = 0; k < count; ++k) {
            // poll reports POLLHUP and POLLERR even though they were not asked for. They count as
            // readable because a read will then return the end or the error.
            if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) readable |= 1u << which[k];
            if (fds[k].revents & POLLOUT) writable |= 1u << which[k];
        }
    }
    if (r.ptr_dx) std::memcpy(r.ptr_dx, &readable, 4);
    if (r.ptr_di) std::memcpy(r.ptr_di, &writable, 4);
    ok(r, 0);
}

void fn_status(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    settle(*d);
    if (!r.ptr_dx) return fail(r, kErrBadArgument);
    if (d->fd < 0) return fail(r, kErrNoAddressBound);
    // Zeroed first, so a field whose query is skipped or fails reads as 0. The caller's buffer is
    // written only at the end, so a failure above leaves it untouched.
    uint8_t block[kStatusSize] = {};
    block[0] = static_cast<uint8_t>(d->type);
    switch (d->phase) {
        case Phase::local: block[1] = 1; break;
        case Phase::connecting: block[1] = 2; break;
        case Phase::established: block[1] = 3; break;
        case Phase::listening: block[1] = 4; break;
        default: break;
    }
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (d->phase == Phase::established && ::getpeername(d->fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) {
        // The address stays in network byte order, while the ports are stored low byte first: 8080
        // (0x1F90) becomes 0x90, 0x1F.
        std::memcpy(block + 2, &sa.sin_addr.s_addr, 4);
        uint16_t port = ntohs(sa.sin_port);
        block[6] = static_cast<uint8_t>(port);
        block[7] = static_cast<uint8_t>(port >> 8);
    }
    // getpeername may have overwritten len, which is both input and output, so it is set again.
    len = sizeof sa;
    if (::getsockname(d->fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) {
        uint16_t port = ntohs(sa.sin_port);
        block[8] = static_cast<uint8_t>(port);
        block[9] = static_cast<uint8_t>(port >> 8);
    }
    int n = 0;
    // FIONREAD fails on a listening TCP socket, so the field is left at 0 there.
    if (d->phase != Phase::listening && ::ioctl(d->fd, FIONREAD, &n) == 0) {
        uint16_t w = clip16(n);
        block[10] = static_cast<uint8_t>(w);
        block[11] = static_cast<uint8_t>(w >> 8);
    }
    n = 0;
    // For TCP, SIOCOUTQ counts the bytes the peer has not acknowledged yet, including those not
    // sent.
    if (d->type == kTypeTcp && d->phase == Phase::established && ::ioctl(d->fd, SIOCOUTQ, &n) == 0) {
        uint16_t w = clip16(n);
        block[12] = static_cast<uint8_t>(w);
        block[13] = static_cast<uint8_t>(w >> 8);
    }
    std::memcpy(r.ptr_dx, block, sizeof block);
    ok(r, 0);
}

}  // namespace stack::detail
