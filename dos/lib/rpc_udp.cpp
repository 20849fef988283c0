// RPC over UDP: resends on each receive time-out, one overall deadline.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "byte_cursor.h"
#include "kernel_calls.h"
#include "msg_catalogue.h"
#include "rpc_client.h"
#include "rpc_internal.h"
#include "speaker.h"

namespace {

constexpr int kLevel = 0;

// Whole seconds from a clock that never steps back, so a change of the system time cannot move the
// deadline.
long now_seconds() {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// Up to four sends; false (message printed) when all fail.
bool send_call(int d, std::span<const uint8_t> message) {
    // The tries follow each other without a pause; one success is enough.
    for (int tries = 0; tries < net_limits::kUdpSendTries; ++tries)
        if (net_write(d, message.data(), static_cast<int>(message.size()), 0) >= 0) return true;
    print_net_error("net_write() failed");
    return false;
}

int give_up(RPC_CALL& call, int d, uint16_t status) {
    net_release(d);
    call.status = status;
    return -1;
}

}  // namespace

int rpc_call_udp(RPC_CALL& call, std::span<uint8_t> send, std::span<uint8_t> reply) {
    // Cleared first, so a failed call does not leave the offset of an earlier one.
    rpc_set_results_offset(0);
    rpc_begin_call(call);
    if (call.port == 0 && pmap_getport_udp(call) != 0) return ST_NO_PORT;
    if (!rpc_write_header(call, send)) return -1;
    // Taken once: resends repeat the same bytes and id, so an answer to any of the transmissions
    // is accepted.
    const uint32_t xid = rpc_current_xid();
    const std::span<const uint8_t> message(send.data(), call.msg_len);

    int d = net_new_descriptor();
    if (d < 0) {
        msg_print(3000);
        call.status = ST_NET_ERROR;
        return -1;
    }
    (void)net_set_option(d, kLevel, NET_OPT_11, 1, 0);
    NET_ADDR addr{call.server, call.port, 0, 0};
    if (net_connect(d, NET_UDP, &addr) < 0) {
        msg_print(3001);
        return give_up(call, d, ST_NET_ERROR);
    }
    (void)net_set_option(d, kLevel, NET_OPT_RECEIVE_TIMEOUT, net_limits::kUdpReceiveTimeoutMs, 4);

    // One deadline for the whole call: a resend does not extend it.
    const long deadline = now_seconds() + rpc_timeout();
    if (!send_call(d, message)) return give_up(call, d, ST_NET_ERROR);
    for (;;) {
        const int room = static_cast<int>(std::min<size_t>(reply.size(), 0xFFFF));  // a 16-bit count
        int n = net_read(d, reply.data(), room, nullptr, NET_READ_WAIT);
        if (n < 0) {
            // With a 5 s limit and 2 s receive time-outs, the time-outs at 2 and 4 s resend and
            // the one at 6 s ends the call. Other read errors end it at once.
            if (kernel_error == KERR_TIMEOUT && now_seconds() <= deadline) {
                speaker_beep();
                std::printf(".");
                // A dot without a newline could otherwise stay in the output buffer.
                std::fflush(stdout);
                if (!send_call(d, message)) return give_up(call, d, ST_NET_ERROR);
                continue;
            }
            return give_up(call, d, kernel_error == KERR_TIMEOUT ? ST_TIMEOUT : ST_NET_ERROR);
        }
        // A reply to an earlier transmission of another call is dropped.
        ByteCursor c(std::span<const uint8_t>(reply.data(), static_cast<size_t>(n)));
        uint32_t got_xid = 0;
        // Waits again without resending; a datagram under four bytes is dropped too. The deadline
        // test keeps a stream of strays from holding the loop forever.
        if (!c.fetch_be32(got_xid) || got_xid != xid) {
            if (now_seconds() <= deadline) continue;
            return give_up(call, d, ST_TIMEOUT);
        }
        // Released before the check, so both outcomes can return directly.
        net_release(d);
        size_t offset = 0;
        int rc = rpc_check_reply(call, std::span<const uint8_t>(reply.data(), static_cast<size_t>(n)), &offset);
        // Published for accepted replies alone; after a refused one the offset stays 0.
        if (rc == 0) rpc_set_results_offset(offset);
        return rc;
    }
}
