// The kernel's descriptor functions over Linux sockets: the table of
// descriptors, opening (active and passive), moving a connection between
// descriptors, ending and releasing, and the kernel's error codes for what
// the Linux stack reports.
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "stack_descriptors.h"

namespace stack::detail {
namespace {

// Guards g_table. socket_function takes it for a whole call, and helpers such as lookup, settle
// and close_descriptor rely on their caller holding it. release_all and descriptors_in_use lock it
// themselves, so calling either with it held would deadlock.
std::mutex g_mutex;
std::array<Descriptor, kMaxDescriptors> g_table;

void set_nonblocking(int fd, bool on) {
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

// The index of a free descriptor, or -1.
int free_index() {
    // The search stops at the configured count, not at the table's size. The lowest free index
    // wins, so allocations on an empty table give 0, 1, 2 and so on.
    const int count = descriptor_count();
    for (int i = 0; i < count; ++i)
        if (!g_table[i].used) return i;
    return -1;
}

void fn_allocate(Regs& r) {
    int i = free_index();
    if (i < 0) return fail(r, kErrNoDescriptor);
    // The entry is reset before it is marked used, so no option or failure of an earlier owner
    // carries over.
    g_table[i] = Descriptor{};
    g_table[i].used = true;
    ok(r, static_cast<uint16_t>(i));
}

// Gives up a Linux socket that never got to work; the descriptor keeps its
// options and stays unopened.
void abandon(Descriptor& d) {
    ::close(d.fd);
    d.fd = -1;
    d.type = 0;
    d.phase = Phase::unopened;
}

// Binds fd to the local port (0: the kernel picks one).
bool bind_local(int fd, uint16_t port) {
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Address 0 binds to all local interfaces.
    sockaddr_in local = to_sockaddr(0, port);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
}

// Opens d as `type` to the block: see 13h in stack_kernel.h.
void open_descriptor(Regs& r, Descriptor& d, uint16_t type, const Address& a) {
    const bool datagram = type == kTypeUdp;
    // Without a peer address a stream has nothing to connect to. For a datagram it means a socket
    // that is bound locally and has no fixed peer.
    if (a.ip == 0 && !datagram) return fail(r, kErrNoAddressBound);
    int fd = ::socket(AF_INET, (datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail_errno(r, errno, datagram);
    d.fd = fd;
    d.type = type;
    // Options go on before bind and connect, because a TCP receive buffer has to be sized before
    // the handshake to count in the window scaling.
    apply_socket_options(d, true);
    // A peerless datagram socket is bound even with local port 0, so that Linux gives it a port
    // now. With a peer and local port 0, connect picks the port and no bind is needed.
    if ((a.local_port != 0 || a.ip == 0) && !bind_local(fd, a.local_port)) {
        // Saved first, since the close in abandon may overwrite errno.
        int err = errno;
        abandon(d);
        return fail_errno(r, err, datagram);
    }
    if (a.ip == 0) {
        d.phase = Phase::local;
        return ok(r, 0);
    }
    sockaddr_in remote = to_sockaddr(a.ip, a.port);
    if (datagram) {
        // A datagram socket's connect only names its peer: it never waits.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) < 0) {
            int err = errno;
            abandon(d);
            return fail_errno(r, err, true);
        }
        d.phase = Phase::established;
        return ok(r, 0);
    }
    // Non-blocking, so that connect returns EINPROGRESS at once and the wait can be limited by the
    // descriptor's own time-out.
    set_nonblocking(fd, true);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    if (rc < 0 && errno == EINPROGRESS) {
        // Success here means that the open has started. The socket stays non-blocking in phase
        // connecting until settle finds out how it ended.
        if (d.no_wait_open) {
            d.phase = Phase::connecting;
            return ok(r, 0);
        }
        int w = wait_for(fd, POLLOUT, d.timeout_ms);
        // Writable does not mean connected: a refused peer also ends the poll, and SO_ERROR tells
        // the two apart. The outcome is folded back into rc and errno, so an immediate failure of
        // connect and a late one share the path below.
        int err = 0;
        socklen_t len = sizeof err;
        if (w == 0) err = ETIMEDOUT;
        else if (w < 0) err = errno;
        else ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
        rc = err ? -1 : 0;
        errno = err;
    }
    if (rc < 0) {
        int err = errno;
        abandon(d);
        return fail_errno(r, err, datagram);
    }
    // Back to blocking mode, which was left just for the connect.
    set_nonblocking(fd, false);
    d.phase = Phase::established;
    ok(r, 0);
}

void fn_connect(Regs& r) {
    // BX = FFFFh: a descriptor of the kernel's choosing, handed back in AX.
    const bool fresh = r.bx == 0xFFFF;
    Descriptor* d = nullptr;
    // The branches below report through carry, and the end of the function reads it to tell
    // success from failure.
    r.carry = false;
    if (fresh) {
        int i = free_index();
        if (i < 0) return fail(r, kErrNoDescriptor);
        // BX now names the chosen descriptor, so the final ok can return it in AX for both kinds
        // of call.
        r.bx = static_cast<uint16_t>(i);
        d = &g_table[i];
        *d = Descriptor{};
        d->used = true;
    } else if (!(d = lookup(r))) {
        return;
    }
    if (!r.ptr_si) fail(r, kErrBadArgument);
    else if (r.dx != kTypeUdp && r.dx != kTypeTcp) fail(r, kErrIllegalOperation);
    else if (d->phase != Phase::unopened) fail(r, kErrIllegalOperation);
    else open_descriptor(r, *d, r.dx, read_address(r.ptr_si));
    if (!r.carry) return ok(r, r.bx);
    // A descriptor taken for this call goes back to the free ones on failure. One that the caller
    // brought stays allocated with its options.
    if (fresh) *d = Descriptor{};
}

// 23h: a passive TCP open on the block's local port.
void fn_listen(Regs& r, std::unique_lock<std::mutex>& lock) {
    Descriptor* d = lookup(r);
    if (!d) return;
    if (!r.ptr_si) return fail(r, kErrBadArgument);
    if (r.dx != kTypeTcp) return fail(r, kErrIllegalOperation);
    // A repeated call on a listening descriptor skips the set-up and just waits again.
    if (d->phase != Phase::listening) {
        if (d->phase != Phase::unopened) return fail(r, kErrIllegalOperation);
        // Non-blocking, so that the accept in fn_attach fails with EAGAIN when no connection is
        // pending instead of blocking with the table locked.
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return fail_errno(r, errno, false);
        d->fd = fd;
        d->type = kTypeTcp;
        apply_socket_options(*d, true);
        if (!bind_local(fd, read_address(r.ptr_si).local_port) || ::listen(fd, 5) < 0) {
            int err = errno;
            abandon(*d);
            return fail_errno(r, err, false);
        }
        d->phase = Phase::listening;
    }
    if (!d->no_wait_open) {
        // A blocking passive open returns when a connection has come.
        const int fd = d->fd;
        // The descriptor and time-out are copied while the lock is held; the wait then runs
        // without it, so other calls can go on meanwhile.
        const uint32_t timeout = d->timeout_ms;
        lock.unlock();
        int w = wait_for(fd, POLLIN, timeout);
        lock.lock();
        // The socket keeps listening after a time-out, so the caller can simply ask again.
        if (w == 0) return fail(r, kErrTimeout);
        if (w < 0) return fail_errno(r, errno, false);
    }
    // The pending connection is not accepted here; fn_attach does that.
    ok(r, r.bx);
}

// 28h: see stack_kernel.h.
void fn_attach(Regs& r) {
    Descriptor* from = lookup(r);
    if (!from) return;
    // BX names the source and CX the destination, which must be allocated but not yet opened.
    const uint16_t second = r.cx;
    if (second >= descriptor_count() || !g_table[second].used) return fail(r, kErrNotNetDescriptor);
    if (second == r.bx) return fail(r, kErrBadArgument);
    Descriptor& to = g_table[second];
    if (to.phase != Phase::unopened) return fail(r, kErrIllegalOperation);
    // A no-wait open may have ended since the last call, so its phase is brought up to date before
    // it is judged.
    settle(*from);
    if (from->phase == Phase::unopened) return fail(r, kErrNotEstablished);
    // A listening source keeps its socket and goes on listening; each call takes one connection
    // from its queue into the destination.
    if (from->phase == Phase::listening) {
        int fd = ::accept4(from->fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return fail_errno(r, errno, false);
        to.fd = fd;
        to.type = kTypeTcp;
        to.phase = Phase::established;
        apply_socket_options(to, true);
        return ok(r, 0);
    }
    to.fd = from->fd;
    to.type = from->type;
    to.phase = from->phase;
    to.failure = from->failure;
    to.failure_sub = from->failure_sub;
    to.eof_sent = from->eof_sent;
    to.reset_seen = from->reset_seen;
    // The socket now belongs to the destination. Were the number left here, releasing the source
    // would close the moved connection.
    from->fd = -1;
    from->phase = Phase::unopened;
    from->failure = from->failure_sub = 0;
    from->eof_sent = from->reset_seen = false;
    ok(r, 0);
}

void fn_release(Regs& r, bool reset) {
    Descriptor* d = lookup(r);
    if (!d) return;
    close_descriptor(*d, reset);
    ok(r, 0);
}

// 18h: the end of the sending side of a TCP connection.
void fn_eof(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    settle(*d);
    if (d->type != kTypeTcp || d->phase != Phase::established) return fail(r, kErrNotEstablished);
    if (::shutdown(d->fd, SHUT_WR) < 0) {
        d->reset_seen = true;
        return fail_errno(r, errno, false);
    }
    d->eof_sent = true;
    ok(r, 0);
}

// 1Eh: Linux sends what Nagle's rule holds back once no-delay is set.
void fn_push(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    settle(*d);
    if (d->type != kTypeTcp || d->phase != Phase::established) return fail(r, kErrNotEstablished);
    // No-delay is switched off again so that later small writes are gathered as before.
    int on = 1, off = 0;
    ::setsockopt(d->fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(d->fd, IPPROTO_TCP, TCP_NODELAY, &off, sizeof off);
    ok(r, 0);
}

void fn_local_address(Regs& r) {
    // The lookup just validates BX; the answer does not depend on which descriptor it is.
    Descriptor* d = lookup(r);
    if (!d) return;
    // The kernel has one interface; its address is the descriptor's.
    uint32_t ip = *config().address;
    r.ax = static_cast<uint16_t>(ip & 0xFFFF);
    r.dx = static_cast<uint16_t>(ip >> 16);
    r.carry = false;
}

}  // namespace

std::mutex& table_mutex() { return g_mutex; }

int descriptor_count() { return config().descriptors; }

// The index is not checked: callers keep it in range and hold table_mutex while they use the
// reference.
Descriptor& descriptor_at(int index) { return g_table[index]; }

// On a bad number the failure is already in r, so callers return at once on nullptr.
Descriptor* lookup(Regs& r) {
    uint16_t d = r.bx;
    if (d >= descriptor_count() || !g_table[d].used) {
        fail(r, kErrNotNetDescriptor);
        return nullptr;
    }
    return &g_table[d];
}

// The address stays in network order while the ports are little-endian: bytes 90h 1Fh give 1F90h,
// port 8080. The block must not be null, and its ninth byte is not read.
Address read_address(const void* block) {
    const auto* b = static_cast<const uint8_t*>(block);
    Address a;
    std::memcpy(&a.ip, b, 4);
    a.port = static_cast<uint16_t>(b[4] | (b[5] << 8));
    a.local_port = static_cast<uint16_t>(b[6] | (b[7] << 8));
    return a;
}

// Fills all nine bytes, with the local port and the last byte set to zero.
void write_address(void* block, const sockaddr_in& from) {
    auto* b = static_cast<uint8_t*>(block);
    std::memcpy(b, &from.sin_addr.s_addr, 4);
    uint16_t port = ntohs(from.sin_port);
    b[4] = static_cast<uint8_t>(port);
    b[5] = static_cast<uint8_t>(port >> 8);
    b[6] = b[7] = 0;
    b[8] = 0;
}

// The address is already in network order and is copied as it is; the port comes in host order and
// is converted.
sockaddr_in to_sockaddr(uint32_t ip, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    std::memcpy(&sa.sin_addr.s_addr, &ip, 4);
    return sa;
}

// Refused, unreachable, timed out and reset each have a code of their own.
uint8_t code_of_errno(int err, bool datagram, uint8_t* sub) {
    *sub = 0;
    switch (err) {
        case ECONNREFUSED:
            // A datagram peer without a listener answers with ICMP port
            // unreachable; a stream peer with a refused connection.
            if (!datagram) return kErrNotListening;
            *sub = kIcmpDestUnreachable;
            return kErrIcmp;
        case ENETUNREACH: return kErrNetUnreachable;
        case EHOSTUNREACH:
        case EHOSTDOWN: return kErrHostUnreachable;
        case ETIMEDOUT: return kErrTimeout;
        case ECONNRESET:
        // EPIPE is what a write gets once the connection is gone, so it counts as a reset too.
        case EPIPE: return kErrReset;
        case EADDRINUSE: return kErrAddressInUse;
        case EAGAIN: return kErrWouldBlock;
        case EMSGSIZE: return kErrTruncated;
        case ENOTCONN:
        case EDESTADDRREQ: return kErrNotEstablished;
        case EINVAL:
        case EFAULT: return kErrBadArgument;
        default: return kErrNoResources;
    }
}

void fail_errno(Regs& r, int err, bool datagram) {
    uint8_t sub = 0;
    uint8_t code = code_of_errno(err, datagram, &sub);
    fail(r, code, sub);
}

// Finishes a no-wait open without waiting: the poll has a time-out of 0, and a connect still under
// way leaves the descriptor unchanged.
void settle(Descriptor& d) {
    if (d.phase != Phase::connecting) return;
    pollfd p{d.fd, POLLOUT, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(d.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err == 0) {
        set_nonblocking(d.fd, false);
        d.phase = Phase::established;
        return;
    }
    // The reason is kept in the descriptor, which stays allocated in phase failed. The code is a
    // stream's, since datagram opens do not pass through phase connecting.
    d.failure = code_of_errno(err, false, &d.failure_sub);
    ::close(d.fd);
    d.fd = -1;
    d.phase = Phase::failed;
}

void close_descriptor(Descriptor& d, bool reset) {
    if (d.fd >= 0 && d.type == kTypeTcp) {
        // Lingering on with zero seconds makes close drop unsent data and send a reset.
        linger l{1, 0};
        int unsent = 0;
        // With data still queued the time-out is rounded up to whole seconds: 1500 ms gives (1500
        // + 999) / 1000 = 2. With nothing queued a plain close is enough.
        if (!reset && d.phase == Phase::established && ::ioctl(d.fd, SIOCOUTQ, &unsent) == 0 && unsent > 0) {
            // A graceful release waits, up to the time-out, for what is
            // still unsent; Linux's close does that with lingering on.
            l.l_linger = static_cast<int>((d.timeout_ms + 999) / 1000);
            ::setsockopt(d.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        } else if (reset) {
            ::setsockopt(d.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
    }
    if (d.fd >= 0) ::close(d.fd);
    d = Descriptor{};
}

// Returns a positive number when ready, 0 on time-out and a negative one with errno set on
// failure. The time-out is capped because poll takes a signed int and waits forever on a negative
// one, which FFFFFFFFh would become.
int wait_for(int fd, short events, uint32_t timeout_ms) {
    pollfd p{fd, events, 0};
    int n;
    do {
        n = ::poll(&p, 1, static_cast<int>(std::min<uint32_t>(timeout_ms, 0x7FFFFFFF)));
    } while (n < 0 && errno == EINTR);
    return n;
}

// Returns false for a function number it does not handle and leaves the registers alone.
bool socket_function(uint8_t function, Regs& r) {
    std::unique_lock lock(g_mutex);
    switch (function) {
        case 0x22:
        case 0x29: fn_allocate(r); return true;
        case 0x20: fn_set_option(r); return true;
        case 0x21: fn_get_option(r); return true;
        case 0x13: fn_connect(r); return true;
        case 0x23: fn_listen(r, lock); return true;
        case 0x28: fn_attach(r); return true;
        case 0x1A: fn_write(r, false); return true;
        case 0x1C: fn_write(r, true); return true;
        case 0x1B:
        case 0x1D: fn_read(r, lock); return true;
        case 0x16: fn_status(r); return true;
        case 0x18: fn_eof(r); return true;
        case 0x1E: fn_push(r); return true;
        case 0x1F: fn_set_handler(r); return true;
        case 0x11: fn_hold(r); return true;
        // Leaves the switch instead of returning, so that delivery runs below with the mutex
        // released.
        case 0x12: fn_resume(r); break;
        case 0x08: fn_release(r, false); return true;
        case 0x19: fn_release(r, true); return true;
        case 0x05: fn_local_address(r); return true;
        case 0x0E: fn_poll(r); return true;
        default: return false;
    }
    // Resuming delivery runs what came due while it was held.
    lock.unlock();
    deliver_events();
    return true;
}

void release_all() {
    std::lock_guard lock(g_mutex);
    // Walks the whole table rather than the configured count, so entries above a count lowered
    // since are released too.
    for (Descriptor& d : g_table)
        if (d.used) close_descriptor(d, true);
}

// Either pointer may be null. An allocated but unopened descriptor has type 0 and counts in the
// total alone: one TCP, one UDP and one unopened give 3, 1 and 1.
int descriptors_in_use(int* tcp, int* udp) {
    std::lock_guard lock(g_mutex);
    int all = 0, t = 0, u = 0;
    for (const Descriptor& d : g_table) {
        if (!d.used) continue;
        ++all;
        if (d.type == kTypeTcp) ++t;
        if (d.type == kTypeUdp) ++u;
    }
    if (tcp) *tcp = t;
    if (udp) *udp = u;
    return all;
}

}  // namespace stack::detail
