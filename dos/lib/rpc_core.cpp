// What both transports share: the transaction id, the call header, the
// reply checks (RFC 5531 9) and the library's settings.
#include <cstring>

#include "byte_cursor.h"
#include "dos_helpers.h"
#include "kernel_calls.h"
#include "rpc_client.h"
#include "rpc_internal.h"

namespace {

constexpr uint32_t kMsgCall = 0;
constexpr uint32_t kMsgReply = 1;
constexpr uint32_t kRpcVersion = 2;
constexpr uint32_t kMsgAccepted = 0;
constexpr uint32_t kAuthError = 1;
constexpr uint32_t kSuccess = 0;
constexpr uint32_t kProgMismatch = 2;

uint16_t g_xid = 0;
int g_timeout = 30;
size_t g_results_offset = 0;
uint32_t g_pcnfsd_server = 0;

}  // namespace

// The seed only needs to differ between runs: the remainder modulo 20000 of
// the count taken as a signed 16-bit number (the remainder keeps the count's
// sign). Subtracting that remainder instead would leave only 0 and +-20000,
// so most runs would start again at transaction id 1.
uint16_t rpc_xid_seed(uint16_t timer_count) {
    const int16_t count = static_cast<int16_t>(timer_count);
    return static_cast<uint16_t>(count % 20000);
}

int rpc_timeout() { return g_timeout; }
void set_rpc_timeout(int seconds) { g_timeout = seconds; }
size_t rpc_results_offset() { return g_results_offset; }
void set_pcnfsd_server(uint32_t address) { g_pcnfsd_server = address; }
uint32_t pcnfsd_server() { return g_pcnfsd_server; }
uint32_t rpc_current_xid() { return g_xid; }

void rpc_forget_for_tests() {
    g_xid = 0;
    g_timeout = 30;
    g_results_offset = 0;
    g_pcnfsd_server = 0;
    pcnfsd_forget_for_tests();
}

// Seeds the counter (when still 0) and clears the call's outputs.
void rpc_begin_call(RPC_CALL& call) {
    call.status = 0;
    call.results = nullptr;
    call.results_len = 0;
    if (g_xid == 0) g_xid = rpc_xid_seed(read_timer_count());
}

void rpc_set_results_offset(size_t offset) { g_results_offset = offset; }

bool rpc_write_header(RPC_CALL& call, std::span<uint8_t> send) {
    const size_t fixed = net_limits::kRpcHeader + call.cred_len;
    if (call.msg_len < fixed || call.msg_len > send.size() || (call.cred_len && !call.cred)) {
        call.status = ST_NET_ERROR;
        return false;
    }
    ++g_xid;
    ByteWriter w(send);
    w.put_be32(g_xid);
    w.put_be32(kMsgCall);
    w.put_be32(kRpcVersion);
    w.put_be32(call.program);
    w.put_be32(call.version);
    w.put_be32(call.procedure);
    w.put_bytes(std::span<const uint8_t>(call.cred, call.cred_len));
    return w.ok();
}

int rpc_check_reply(RPC_CALL& call, std::span<const uint8_t> reply, size_t* results_offset) {
    ByteCursor c(reply);
    uint32_t xid, type, state;
    call.status = ST_NOT_ACCEPTED;  // until the reply proves otherwise
    if (!c.fetch_be32(xid) || !c.fetch_be32(type) || type != kMsgReply) return -1;
    if (!c.fetch_be32(state)) return -1;
    if (state != kMsgAccepted) {
        uint32_t reject;
        if (c.fetch_be32(reject) && reject == kAuthError) call.status = ST_CRED_REJECTED;
        return -1;
    }
    uint32_t flavour, accept;
    std::span<const uint8_t> body;
    if (!c.fetch_be32(flavour) || !c.fetch_opaque(net_limits::kVerifierMax, body) || !c.fetch_be32(accept))
        return -1;
    if (accept == kProgMismatch) return ST_VERSION_MISMATCH;
    if (accept != kSuccess) return -1;
    call.status = 0;
    call.results = reply.data() + c.position();
    call.results_len = c.remaining();
    if (results_offset) *results_offset = c.position();
    return 0;
}

int net_read_fully(int d, uint8_t* buf, size_t len, int flags) {
    size_t got = 0;
    while (got < len) {
        size_t want = len - got;
        if (want > 0x7FFF) want = 0x7FFF;
        int n = net_read(d, buf + got, static_cast<int>(want), nullptr, flags);
        if (n < 0) return -1;
        if (n == 0) {  // the stream ended early
            kernel_error = 19;
            return -1;
        }
        got += static_cast<size_t>(n);
    }
    return static_cast<int>(got);
}
