// send and sendto, with the kernel flags each send carries.
#include "socket_table.h"

namespace ks {
namespace {

// One send moves at most what the kernel's 16-bit count can say.
constexpr int kMaxSend = 0xFFFF;

bool read_item(int tag, uint32_t& out) {
    uint16_t len = 4;
    out = 0;
    return kernel_get_config(tag, 0, &out, &len) == 0 && len == 4;
}

// Whether address is a broadcast address: the local network's directed
// broadcast or the kernel's own broadcast address, read once per run.
// -1 when the kernel's items cannot be read.
int is_broadcast(uint32_t address) {
    RunState& run = run_state();
    if (run.broadcast == 0) {
        uint32_t own = 0, mask = 0, broadcast = 0;
        if (!read_item(KCFG_OWN_ADDRESS, own) || !read_item(KCFG_NETMASK, mask) || !read_item(0x84, broadcast))
            return -1;
        run.directed_broadcast = own | ~mask;
        run.broadcast = broadcast;
    }
    return address == run.directed_broadcast || address == run.broadcast;
}

// The flags of a send to `to`: the socket's own, broadcast and datagram
// bits; -1 when the broadcast test cannot be made.
int send_flags(const SocketRecord& r, uint32_t to, int extra) {
    int flags = r.kernel_flags | extra;
    if (r.options & KS_SO_BROADCAST) {
        int b = is_broadcast(to);
        if (b < 0) return -1;
        if (b) flags |= kFlagBroadcast;
    }
    if (r.type == kUdp) flags |= kFlagDatagram;
    return flags;
}

// A stream send may move part of the buffer; a datagram must go whole.
int clip_length(const SocketRecord& r, int length) {
    if (length <= kMaxSend) return length;
    return r.type == kTcp ? kMaxSend : -1;
}

}  // namespace
}  // namespace ks

using namespace ks;

int ks_send(int s, const void* buffer, int length, int flags) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (!(r->state & kConnected)) return fail(KS_ENOTCONN);
    if (!(r->state & kSendOpen)) return fail(KS_ESHUTDOWN);
    if (length < 0) return fail(KS_EINVAL);
    int extra = 0;
    if (flags & KS_MSG_OOB) {
        if (r->type != kTcp) return fail(KS_EOPNOTSUPP);
        extra |= kFlagUrgent;
    }
    const int kflags = send_flags(*r, r->block.remote_addr, extra);
    if (kflags < 0) return fail(-1);
    const int n = clip_length(*r, length);
    if (n < 0) return fail(KS_EMSGSIZE);
    int sent = net_write(r->descriptor, buffer, n, kflags);
    if (sent < 0)
        return fail_kernel({{37, KS_EMSGSIZE}, {20, KS_ENETRESET}, {21, KS_EWOULDBLOCK}, {26, KS_ENOTCONN},
                            {3, KS_ENOBUFS}, {19, KS_ESHUTDOWN}});
    if (r->options & KS_TCP_PUSH) (void)net_push(r->descriptor);
    return sent;
}

int ks_sendto(int s, const void* buffer, int length, int flags, const ks_sockaddr_in* to, int to_length) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (r->type == kTcp) return ks_send(s, buffer, length, flags);
    if (length < 0) return fail(KS_EINVAL);
    NET_ADDR block{};
    if (to && to_length == static_cast<int>(sizeof(ks_sockaddr_in))) {
        if (to->sin_family != KS_AF_INET) return fail(KS_EAFNOSUPPORT);
        if (r->state & kConnected) return fail(KS_EISCONN);
        block.remote_addr = to->sin_addr;
        block.remote_port = swap16(to->sin_port);
        block.local_port = r->block.local_port;
        block.flags = r->block.flags;
    } else if (to) {
        return fail(KS_EFAULT);
    } else if (!(r->state & kConnected)) {
        return fail(KS_ENOTCONN);
    }
    if (!(r->state & kSendOpen)) {
        if (net_connect(r->descriptor, kUdp, &block) < 0) return fail(KS_ESHUTDOWN);
        r->state |= kSendOpen;
    }
    if (flags & KS_MSG_OOB) return fail(KS_EOPNOTSUPP);
    const int kflags = send_flags(*r, block.remote_addr ? block.remote_addr : r->block.remote_addr, 0);
    if (kflags < 0) return fail(-1);
    const int n = clip_length(*r, length);
    if (n < 0) return fail(KS_EMSGSIZE);
    int sent = net_write_to(r->descriptor, buffer, n, &block, kflags);
    if (sent < 0)
        return fail_kernel(
            {{37, KS_EMSGSIZE}, {3, KS_ENOBUFS}, {7, KS_EADDRNOTAVAIL}, {19, KS_ESHUTDOWN}, {21, KS_EWOULDBLOCK}});
    return sent;
}
