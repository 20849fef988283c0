// socket, bind and connect: a record per kernel descriptor, the local port
// of a bound socket, and opening the descriptor to its peer (with the
// progress of a non-blocking TCP connect).
#include "socket_table.h"

namespace ks {
namespace {

uint16_t host_port(uint16_t network) { return swap16(network); }

// A bound TCP or raw socket asked for port 0 gets the port the kernel picks
// for a throw-away UDP descriptor; 0 when that fails (kernel_error set).
uint16_t kernel_chosen_port() {
    NET_ADDR none{};
    int t = net_connect(-1, kUdp, &none);
    if (t < 0) return 0;
    uint8_t status[kStatusBytes] = {};
    const bool ok = net_get_status(t, status) == 0;
    net_release(t);
    return ok ? static_cast<uint16_t>(status[8] | (status[9] << 8)) : 0;
}

// The connect errors of the kernel.
int fail_connect() {
    return fail_kernel({{1, KS_EADDRINUSE}, {3, KS_ENOBUFS}, {4, KS_ENOTCONN}, {9, KS_ENETUNREACH},
                        {10, KS_ENETUNREACH}, {11, KS_ECONNREFUSED}, {12, KS_ECONNREFUSED}, {13, KS_ETIMEDOUT},
                        {20, KS_ECONNREFUSED}, {21, KS_EWOULDBLOCK}, {22, KS_EDESTADDRREQ}});
}

// A second connect of a non-blocking TCP socket whose connect is under way:
// how far it has got.
int connect_progress(SocketRecord& r) {
    int n = peek_waiting(r, 1);
    if (n >= 0 || kernel_error == 21) {
        uint8_t status[kStatusBytes];
        if (net_get_status(r.descriptor, status) == 0) {
            r.state |= kConnected;
            return fail(KS_EISCONN);
        }
        return fail(kernel_error == 22 ? KS_ETIMEDOUT : -1);
    }
    if (kernel_error == 4 || kernel_error == 26) return fail(KS_EINPROGRESS);
    // The connect has ended in failure: report why (refused, unreachable,
    // timed out) as a blocking connect would, not as an unknown error.
    return fail_connect();
}

}  // namespace
}  // namespace ks

using namespace ks;

int ks_socket(int family, int type, int protocol) {
    if (family != KS_AF_INET) return fail(KS_EAFNOSUPPORT);
    uint8_t kind, proto;
    switch (type) {
        case KS_SOCK_STREAM: kind = kTcp, proto = 6; break;
        case KS_SOCK_DGRAM: kind = kUdp, proto = 17; break;
        case KS_SOCK_RAW: kind = kRaw, proto = 255; break;
        default: return fail(KS_ESOCKTNOSUPPORT);
    }
    if (protocol != 0 && protocol != proto) return fail(KS_EPROTOTYPE);
    int d = net_get_descriptor();
    if (d < 0) return fail(KS_EMFILE);
    if (d >= kTableSize) {
        net_abort(d);
        return fail(KS_ENFILE);
    }
    if (find(d)) {
        // The kernel handed out a descriptor the table still holds.
        net_abort(d);
        return fail(-1);
    }
    SocketRecord* r = install(d);
    if (!r) {
        net_abort(d);
        return fail(KS_ENOBUFS);
    }
    r->state = kCreated;
    r->options = KS_SO_DONTLINGER;
    r->family = KS_AF_INET;
    r->type = kind;
    r->block.flags = proto;
    return d;
}

int ks_bind(int s, const ks_sockaddr_in* address, int length) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (!address) return fail(KS_EFAULT);
    if (address->sin_family != r->family) return fail(KS_EAFNOSUPPORT);
    if ((r->state & kBound) || length != static_cast<int>(sizeof(ks_sockaddr_in))) return fail(KS_EINVAL);
    const uint16_t port = host_port(address->sin_port);
    if (port != 0 && !(r->options & KS_SO_REUSEADDR)) {
        bool taken = false;
        for_each([&](const SocketRecord& o) {
            taken = taken || (&o != r && o.type == r->type && o.block.local_port == port);
        });
        if (taken) return fail(KS_EADDRINUSE);
    }
    r->block.local_port = port;
    r->bound_address = address->sin_addr;
    const std::initializer_list<std::pair<int, int>> errors = {
        {22, KS_EDESTADDRREQ}, {1, KS_EADDRINUSE}, {3, KS_ENOBUFS}, {4, KS_ENOTCONN}};
    if (r->type == kUdp) {
        if (net_connect(r->descriptor, kUdp, &r->block) < 0) return fail_kernel(errors);
    } else if (port == 0) {
        uint16_t chosen = kernel_chosen_port();
        if (chosen == 0) return fail_kernel(errors);
        r->block.local_port = chosen;
    }
    r->state |= kBound | kSendOpen | kReceiveOpen;
    return 0;
}

int ks_connect(int s, const ks_sockaddr_in* address, int length) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (!address || length != static_cast<int>(sizeof(ks_sockaddr_in))) return fail(KS_EFAULT);
    if (address->sin_family != KS_AF_INET) return fail(KS_EAFNOSUPPORT);
    const uint16_t port = host_port(address->sin_port);
    if (r->type == kTcp && port == 0) return fail(KS_EINVAL);
    const bool non_blocking = (r->kernel_flags & kFlagNoWait) != 0;
    if (non_blocking && (r->state & (kBound | kSendOpen | kReceiveOpen)) && !(r->state & kConnected) &&
        r->type == kTcp && r->block.remote_addr != 0)
        return connect_progress(*r);
    if (r->state & ~(kCreated | kBound | kSendOpen | kReceiveOpen)) return fail(KS_EISCONN);
    if (address->sin_addr == 0) return fail(KS_EADDRNOTAVAIL);
    r->block.remote_addr = address->sin_addr;
    r->block.remote_port = port;
    if (!(r->state & kBound)) r->block.local_port = 0;
    if (r->type == kUdp && (r->state & kBound)) {
        // The local opening of bind moves to a fresh descriptor, which is
        // then given back, so that the socket's own opens again to the peer.
        int fresh = net_get_descriptor();
        if (fresh < 0) return fail(KS_EMFILE);
        (void)net_attach(r->descriptor, fresh);
        net_release(fresh);
    }
    if (net_connect(r->descriptor, r->type, &r->block) < 0) {
        r->block.remote_addr = 0;
        return fail_connect();
    }
    r->state |= kSendOpen | kReceiveOpen;
    if (non_blocking && r->type == kTcp) return fail(KS_EINPROGRESS);
    r->state |= kConnected;
    return 0;
}
