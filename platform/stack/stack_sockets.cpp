// The kernel's descriptor functions over Linux sockets: descriptors 0 to 31,
// UDP and TCP, receive time-outs, and the kernel's error codes for what the
// Linux stack reports.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "stack_internal.h"

namespace stack::detail {
namespace {

constexpr uint16_t kTypeUdp = 3;
constexpr uint16_t kTypeTcp = 4;
constexpr uint32_t kDefaultReceiveTimeoutMs = 30000;
constexpr int kOptionReceiveTimeout = 2;

struct Descriptor {
    bool used = false;
    int fd = -1;
    uint16_t type = 0;
    uint32_t timeout_ms = kDefaultReceiveTimeoutMs;
};

std::mutex g_mutex;
std::array<Descriptor, kDescriptors> g_table;

// The address block of connect, send-to and receive (9 bytes): remote IPv4
// in network order, remote port and local port little-endian, a flags byte.
struct Address {
    uint32_t ip = 0;
    uint16_t port = 0, local_port = 0;
};

Address read_address(const void* block) {
    const auto* b = static_cast<const uint8_t*>(block);
    Address a;
    std::memcpy(&a.ip, b, 4);
    a.port = static_cast<uint16_t>(b[4] | (b[5] << 8));
    a.local_port = static_cast<uint16_t>(b[6] | (b[7] << 8));
    return a;
}

void write_address(void* block, const sockaddr_in& from) {
    auto* b = static_cast<uint8_t*>(block);
    std::memcpy(b, &from.sin_addr.s_addr, 4);
    uint16_t port = ntohs(from.sin_port);
    b[4] = static_cast<uint8_t>(port);
    b[5] = static_cast<uint8_t>(port >> 8);
    b[6] = b[7] = 0;
    b[8] = 0;
}

sockaddr_in to_sockaddr(uint32_t ip, uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    std::memcpy(&sa.sin_addr.s_addr, &ip, 4);
    return sa;
}

// Maps what Linux reports onto the kernel's codes: refused, unreachable,
// timed out and reset each have one of their own.
void fail_errno(Regs& r, int err, bool datagram) {
    switch (err) {
        case ECONNREFUSED:
            // A datagram peer without a listener answers with ICMP port
            // unreachable; a stream peer with a refused connection.
            return datagram ? fail(r, kErrIcmp, kIcmpDestUnreachable) : fail(r, kErrNotListening);
        case ENETUNREACH: return fail(r, kErrNetUnreachable);
        case EHOSTUNREACH:
        case EHOSTDOWN: return fail(r, kErrHostUnreachable);
        case ETIMEDOUT: return fail(r, kErrTimeout);
        case ECONNRESET:
        case EPIPE: return fail(r, kErrReset);
        case EADDRINUSE: return fail(r, kErrAddressInUse);
        case EAGAIN: return fail(r, kErrWouldBlock);
        case ENOTCONN:
        case EDESTADDRREQ: return fail(r, kErrNotEstablished);
        case EINVAL:
        case EFAULT: return fail(r, kErrBadArgument);
        default: return fail(r, kErrNoResources);
    }
}

Descriptor* lookup(Regs& r) {
    uint16_t d = r.bx;
    if (d >= kDescriptors || !g_table[d].used) {
        fail(r, kErrNotNetDescriptor);
        return nullptr;
    }
    return &g_table[d];
}

void close_descriptor(Descriptor& d, bool reset) {
    if (d.fd >= 0) {
        if (reset && d.type == kTypeTcp) {
            linger l{1, 0};
            ::setsockopt(d.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        }
        ::close(d.fd);
    }
    d = Descriptor{};
}

void fn_allocate(Regs& r) {
    for (int i = 0; i < kDescriptors; ++i) {
        if (!g_table[i].used) {
            g_table[i] = Descriptor{};
            g_table[i].used = true;
            return ok(r, static_cast<uint16_t>(i));
        }
    }
    fail(r, kErrNoDescriptor);
}

void fn_set_option(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    uint32_t value = static_cast<uint32_t>(r.dx) | (static_cast<uint32_t>(r.ds) << 16);
    if (r.di == kOptionReceiveTimeout) {
        if (r.cx != 4) return fail(r, kErrBadArgument);
        d->timeout_ms = value;
    }
    // Other options carry nothing this kernel acts on; they are accepted.
    ok(r, 0);
}

void fn_get_option(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    if (r.di != kOptionReceiveTimeout) return fail(r, kErrBadArgument);
    r.carry = false;
    r.dx = static_cast<uint16_t>(d->timeout_ms);
    r.ds = static_cast<uint16_t>(d->timeout_ms >> 16);
    r.ax = 0;
}

// Waits until fd is readable (or writable) for at most timeout_ms.
// Returns 1 ready, 0 timed out, -1 with errno.
int wait_for(int fd, short events, uint32_t timeout_ms) {
    pollfd p{fd, events, 0};
    int n;
    do {
        n = ::poll(&p, 1, static_cast<int>(std::min<uint32_t>(timeout_ms, 0x7FFFFFFF)));
    } while (n < 0 && errno == EINTR);
    return n;
}

void fn_connect(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    if (!r.ptr_si) return fail(r, kErrBadArgument);
    if (r.dx != kTypeUdp && r.dx != kTypeTcp) return fail(r, kErrIllegalOperation);
    if (d->fd >= 0) return fail(r, kErrIllegalOperation);
    Address a = read_address(r.ptr_si);
    if (a.ip == 0) return fail(r, kErrNoAddressBound);
    int fd = ::socket(AF_INET, (r.dx == kTypeUdp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail_errno(r, errno, r.dx == kTypeUdp);
    if (a.local_port != 0) {
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in local = to_sockaddr(0, a.local_port);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) < 0) {
            int err = errno;
            ::close(fd);
            return fail_errno(r, err, r.dx == kTypeUdp);
        }
    }
    sockaddr_in remote = to_sockaddr(a.ip, a.port);
    int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    if (rc < 0 && errno == EINPROGRESS) {
        int w = wait_for(fd, POLLOUT, d->timeout_ms);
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
        ::close(fd);
        return fail_errno(r, err, r.dx == kTypeUdp);
    }
    ::fcntl(fd, F_SETFL, flags);
    d->fd = fd;
    d->type = r.dx;
    ok(r, r.bx);
}

void fn_write(Regs& r, bool to_address) {
    Descriptor* d = lookup(r);
    if (!d) return;
    if (d->fd < 0) return fail(r, kErrNotEstablished);
    if (!r.ptr_si && r.cx) return fail(r, kErrBadArgument);
    ssize_t n;
    if (to_address) {
        if (!r.ptr_di) return fail(r, kErrBadArgument);
        Address a = read_address(r.ptr_di);
        sockaddr_in sa = to_sockaddr(a.ip, a.port);
        n = ::sendto(d->fd, r.ptr_si, r.cx, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } else {
        n = ::send(d->fd, r.ptr_si, r.cx, MSG_NOSIGNAL);
    }
    if (n < 0) return fail_errno(r, errno, d->type == kTypeUdp);
    ok(r, static_cast<uint16_t>(n));
}

constexpr uint16_t kPeekFlags = 66;

void fn_read(Regs& r, std::unique_lock<std::mutex>& lock) {
    Descriptor* d = lookup(r);
    if (!d) return;
    if (d->fd < 0) return fail(r, kErrNotEstablished);
    const bool peek = r.dx == kPeekFlags;
    const int fd = d->fd;
    const bool datagram = d->type == kTypeUdp;
    const uint32_t timeout = d->timeout_ms;
    if (!peek) {
        // Other descriptors stay usable while this one waits.
        lock.unlock();
        int w = wait_for(fd, POLLIN, timeout);
        lock.lock();
        if (w == 0) return fail(r, kErrTimeout);
        if (w < 0) return fail_errno(r, errno, datagram);
    }
    uint8_t scratch[1];
    void* buffer = r.ptr_si ? r.ptr_si : scratch;
    size_t room = r.ptr_si ? r.cx : (peek ? 1 : 0);
    sockaddr_in from{};
    socklen_t from_len = sizeof from;
    int flags = peek ? (MSG_PEEK | MSG_DONTWAIT) : MSG_DONTWAIT;
    ssize_t n = ::recvfrom(fd, buffer, room, flags, reinterpret_cast<sockaddr*>(&from), &from_len);
    if (n < 0) return fail_errno(r, errno, datagram);
    if (n == 0 && !datagram && room > 0) return fail(r, kErrEndOfReceive);
    if (r.ptr_di && from_len >= sizeof from) write_address(r.ptr_di, from);
    r.cx = static_cast<uint16_t>(n);
    ok(r, static_cast<uint16_t>(n));
}

void fn_release(Regs& r, bool reset) {
    Descriptor* d = lookup(r);
    if (!d) return;
    close_descriptor(*d, reset);
    ok(r, 0);
}

void fn_local_address(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    // The kernel has one interface; its address is the descriptor's.
    uint32_t ip = *config().address;
    r.ax = static_cast<uint16_t>(ip & 0xFFFF);
    r.dx = static_cast<uint16_t>(ip >> 16);
    r.carry = false;
}

// Readiness masks of descriptors 0 to 31: bit n set when descriptor n has
// data to read (DX buffer) or room to write (DI buffer).
void fn_poll(Regs& r) {
    uint32_t readable = 0, writable = 0;
    for (int i = 0; i < kDescriptors; ++i) {
        const Descriptor& d = g_table[i];
        if (!d.used || d.fd < 0) continue;
        pollfd p{d.fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 0) > 0) {
            if (p.revents & (POLLIN | POLLHUP | POLLERR)) readable |= 1u << i;
            if (p.revents & POLLOUT) writable |= 1u << i;
        }
    }
    if (r.ptr_dx) std::memcpy(r.ptr_dx, &readable, 4);
    if (r.ptr_di) std::memcpy(r.ptr_di, &writable, 4);
    ok(r, 0);
}

}  // namespace

bool socket_function(uint8_t function, Regs& r) {
    std::unique_lock lock(g_mutex);
    switch (function) {
        case 0x22:
        case 0x29: fn_allocate(r); return true;
        case 0x20: fn_set_option(r); return true;
        case 0x21: fn_get_option(r); return true;
        case 0x13: fn_connect(r); return true;
        case 0x1A: fn_write(r, false); return true;
        case 0x1C: fn_write(r, true); return true;
        case 0x1B:
        case 0x1D: fn_read(r, lock); return true;
        case 0x08: fn_release(r, false); return true;
        case 0x19: fn_release(r, true); return true;
        case 0x05: fn_local_address(r); return true;
        case 0x0E: fn_poll(r); return true;
        default: return false;
    }
}

void release_all() {
    std::lock_guard lock(g_mutex);
    for (Descriptor& d : g_table)
        if (d.used) close_descriptor(d, true);
}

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
