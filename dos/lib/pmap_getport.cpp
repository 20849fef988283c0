// Port mapper GETPORT (RFC 1833 3.2, version 2 procedure 3).
#include <array>

#include "byte_cursor.h"
#include "rpc_client.h"
#include "rpc_internal.h"

namespace {

constexpr uint32_t kProtoUdp = 17;
constexpr uint32_t kProtoTcp = 6;

// Asks the port mapper on the call's own server, with the call's own credential, for the port of
// its program and version. The caller's record changes only in port on success or in status on
// failure.
int getport(RPC_CALL& call, bool udp) {
    std::array<uint8_t, net_limits::kRpcSendMax> send{};
    const size_t args = net_limits::kRpcHeader + call.cred_len;
    // The four argument words take 16 bytes.
    if (args + 16 > send.size()) {
        call.status = ST_NET_ERROR;
        return -1;
    }
    ByteWriter w(send, args);
    w.put_be32(call.program);
    w.put_be32(call.version);
    w.put_be32(udp ? kProtoUdp : kProtoTcp);
    w.put_be32(0);
    RPC_CALL p;
    p.program = PMAP_PROGRAM;
    p.version = PMAP_VERSION;
    p.procedure = PMAP_GETPORT;
    p.msg_len = static_cast<uint16_t>(w.position());
    p.server = call.server;
    p.port = PMAP_PORT;
    p.cred = call.cred;
    p.cred_len = call.cred_len;
    std::array<uint8_t, net_limits::kRpcSmallReply> reply{};
    int rc = udp ? rpc_call_udp(p, send, reply) : rpc_call_tcp(p, send, reply);
    if (rc != 0) {
        // A failure that left no status still gets one, so the caller never finds 0 beside a -1.
        call.status = p.status ? p.status : ST_NOT_ACCEPTED;
        return -1;
    }
    uint16_t port = 0;
    if (uint16_t status = pmap_read_port(std::span<const uint8_t>(p.results, p.results_len), port)) {
        call.status = status;
        return -1;
    }
    call.port = port;
    return 0;
}

}  // namespace

uint16_t pmap_read_port(std::span<const uint8_t> results, uint16_t& port) {
    ByteCursor c(results);
    uint32_t value = 0;
    // The port arrives as a 32-bit word. Without the range test 0x10801 would be cut to 0x0801 and
    // pass as port 2049.
    if (!c.fetch_be32(value) || value > 0xFFFF) return ST_NOT_ACCEPTED;
    if (value == 0) return ST_NOT_REGISTERED;
    port = static_cast<uint16_t>(value);
    return 0;
}

int pmap_getport_udp(RPC_CALL& call) { return getport(call, true); }
int pmap_getport_tcp(RPC_CALL& call) { return getport(call, false); }
