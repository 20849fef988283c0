// Descriptor options (20h set, 21h get): the kernel keeps them per
// descriptor and carries those with a Linux counterpart onto its socket.
#include <sys/socket.h>

#include <algorithm>

#include "stack_descriptors.h"

namespace stack::detail {
namespace {

enum : uint16_t {
    kOptionNoWaitOpen = 1,
    kOptionTimeout = 2,
    kOptionReceiveBuffers = 4,
    kOptionKeepAlive = 6,
    kOptionDontRoute = 8,
    kOption11 = 11,
};

// A packet of the kernel's buffers, for receive buffers counted in packets.
int packet_bytes() { return config().buffer_size.value_or(1514); }

}  // namespace

void apply_socket_options(const Descriptor& d, bool fresh) {
    if (d.fd < 0) return;
    if (d.receive_buffers != 0) {
        int bytes = d.type == kTypeTcp ? static_cast<int>(d.receive_buffers)
                                       : static_cast<int>(d.receive_buffers) * packet_bytes();
        ::setsockopt(d.fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }
    int keepalive = d.keepalive ? 1 : 0, dont_route = d.dont_route ? 1 : 0;
    if (d.type == kTypeTcp && (keepalive || !fresh))
        ::setsockopt(d.fd, SOL_SOCKET, SO_KEEPALIVE, &keepalive, sizeof keepalive);
    if (dont_route || !fresh) ::setsockopt(d.fd, SOL_SOCKET, SO_DONTROUTE, &dont_route, sizeof dont_route);
}

void fn_set_option(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    const uint32_t value = static_cast<uint32_t>(r.dx) | (static_cast<uint32_t>(r.ds) << 16);
    switch (r.di) {
        case kOptionNoWaitOpen: d->no_wait_open = value != 0; break;
        case kOptionTimeout:
            if (r.cx != 4) return fail(r, kErrBadArgument);
            d->timeout_ms = value;
            break;
        case kOptionReceiveBuffers:
            d->receive_buffers = value;
            apply_socket_options(*d);
            break;
        case kOptionKeepAlive:
            d->keepalive = value != 0;
            apply_socket_options(*d);
            break;
        case kOptionDontRoute:
            d->dont_route = value != 0;
            apply_socket_options(*d);
            break;
        case kOption11: d->option11 = value; break;
        default: break;  // carries nothing this kernel acts on; accepted
    }
    ok(r, 0);
}

void fn_get_option(Regs& r) {
    Descriptor* d = lookup(r);
    if (!d) return;
    uint32_t value = 0;
    switch (r.di) {
        case kOptionNoWaitOpen: value = d->no_wait_open; break;
        case kOptionTimeout: value = d->timeout_ms; break;
        case kOptionReceiveBuffers:
            value = d->receive_buffers;
            if (value == 0 && d->type == kTypeTcp && d->fd >= 0) {
                // Unset on a stream: what Linux gives it (it reports twice
                // the room it grants to data).
                int bytes = 0;
                socklen_t len = sizeof bytes;
                if (::getsockopt(d->fd, SOL_SOCKET, SO_RCVBUF, &bytes, &len) == 0)
                    value = static_cast<uint32_t>(std::clamp(bytes / 2, 0, 0xFFFF));
            }
            break;
        case kOptionKeepAlive: value = d->keepalive; break;
        case kOptionDontRoute: value = d->dont_route; break;
        case kOption11: value = d->option11; break;
        default: return fail(r, kErrBadArgument);
    }
    r.carry = false;
    r.dx = static_cast<uint16_t>(value);
    r.ds = static_cast<uint16_t>(value >> 16);
    r.ax = 0;
}

}  // namespace stack::detail
