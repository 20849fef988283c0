// RPC over TCP with record marking (RFC 5531 11): one fragment each way.
#include <cstdio>
#include <vector>

#include "byte_cursor.h"
#include "kernel_calls.h"
#include "msg_catalogue.h"
#include "rpc_client.h"
#include "rpc_internal.h"

namespace {

constexpr int kLevel = 0;
// The top bit of the 32-bit record mark flags the last fragment and the low 31 bits hold the
// length, so a 28-byte message goes out under the mark 0x8000001C.
constexpr uint32_t kLastFragment = 0x80000000u;

// For failures once a descriptor exists; earlier exits set the status themselves. Callers pass
// read_failure() as an argument, so kernel_error is read before net_release runs.
int give_up(RPC_CALL& call, int d, uint16_t status) {
    net_release(d);
    call.status = status;
    return -1;
}

// Must run directly after the failed call, since kernel_error is shared by the kernel calls.
uint16_t read_failure() { return kernel_error == KERR_TIMEOUT ? ST_TIMEOUT : ST_NET_ERROR; }

}  // namespace

// Returns ST_NO_PORT when the port lookup fails, -1 for a local or network failure, else the
// verdict of rpc_check_reply.
int rpc_call_tcp(RPC_CALL& call, std::span<uint8_t> send, std::span<uint8_t> reply) {
    rpc_begin_call(call);
    if (call.port == 0 && pmap_getport_tcp(call) != 0) return ST_NO_PORT;
    if (!rpc_write_header(call, send)) return -1;
    const uint32_t xid = rpc_current_xid();

    int d = net_new_descriptor();
    if (d < 0) {
        msg_print(3003);
        call.status = ST_NET_ERROR;
        return -1;
    }
    (void)net_set_option(d, kLevel, NET_OPT_11, 1, 0);
    NET_ADDR addr{call.server, call.port, 0, 0};
    if (net_connect(d, NET_TCP, &addr) < 0) {
        msg_print(3004);
        return give_up(call, d, ST_NET_ERROR);
    }
    (void)net_set_option(d, kLevel, NET_OPT_RECEIVE_TIMEOUT, static_cast<uint32_t>(rpc_timeout()) * 1000u, 4);

    // Mark and message go out in one write.
    std::vector<uint8_t> record(4 + call.msg_len);
    ByteWriter w(record);
    w.put_be32(kLastFragment | call.msg_len);
    w.put_bytes(std::span<const uint8_t>(send.data(), call.msg_len));
    const int expected = static_cast<int>(record.size());
    int n = net_write(d, record.data(), expected, 0);
    if (n < 0) return give_up(call, d, read_failure());
    // A partial write is not continued; it ends the call.
    if (n != expected) {
        msg_print(3005);
        std::printf("%d", n);
        msg_print(3006);
        std::printf("%d", expected);
        msg_print(3007);
        return give_up(call, d, ST_NET_ERROR);
    }

    uint8_t mark_bytes[4];
    if (net_read_fully(d, mark_bytes, 4, 0) < 0) return give_up(call, d, read_failure());
    ByteCursor m(mark_bytes);
    uint32_t mark = 0;
    (void)m.fetch_be32(mark);
    // Just one fragment is read, so a mark announcing more is refused.
    if (!(mark & kLastFragment)) {
        msg_print(3008);
        return give_up(call, d, ST_NET_ERROR);
    }
    const uint32_t length = mark & ~kLastFragment;
    // Tested before the buffer size: a length of 20001 with a 256-byte buffer reports 3009, not
    // 3011.
    if (length > net_limits::kRpcTcpReplyMax) {
        msg_print(3009);
        std::printf("%lu", static_cast<unsigned long>(length));
        msg_print(3010);
        return give_up(call, d, ST_NET_ERROR);
    }
    // Must precede the read, which stores length bytes in reply.
    if (length == 0 || length > reply.size()) {
        msg_print(3011);
        std::printf("%d", static_cast<int>(length));
        msg_print(3012);
        msg_print(3013);
        std::printf("%u", static_cast<unsigned>(reply.size()));
        msg_print(3014);
        return give_up(call, d, ST_NET_ERROR);
    }
    if (net_read_fully(d, reply.data(), length, 0) < 0) return give_up(call, d, read_failure());
    // From here failures return directly, because give_up would release the descriptor a second
    // time.
    net_release(d);

    const std::span<const uint8_t> got(reply.data(), length);
    ByteCursor c(got);
    uint32_t got_xid = 0;
    // A record under four bytes fails here as well. Unlike the UDP call, a wrong id ends the call
    // instead of waiting for another reply.
    if (!c.fetch_be32(got_xid) || got_xid != xid) {
        call.status = ST_NET_ERROR;
        return -1;
    }
    return rpc_check_reply(call, got, nullptr);
}
