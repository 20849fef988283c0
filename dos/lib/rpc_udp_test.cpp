/*
 * Runs rpc_call_udp against local UDP peers whose handlers return the datagrams to send for each
 * request, none for silence. The tests cover the resend loop, the dropping of stale replies, the
 * deadline, the mapping of replies to status numbers, the layout of the request and failures of
 * the kernel calls. Call bundles the request with its two buffers, and each run uses a fresh one.
 * Beeps are counted in shared state, so a test that checks them resets the count first.
 */
#include <gtest/gtest.h>

#include <array>

#include "byte_cursor.h"
#include "dos_speaker.h"
#include "net_test_peer.h"
#include "rpc_client.h"

using namespace nettest;

namespace {

// A NULL-style call of program 300001 to the peer, no credential.
struct Call {
    RPC_CALL call;
    std::array<uint8_t, 64> send{};
    std::array<uint8_t, 256> reply{};
    explicit Call(uint16_t port) {
        call.program = 300001;
        call.version = 1;
        call.procedure = 0;
        // Header of 24 bytes plus one argument word; a test that adds a credential must raise
        // this.
        call.msg_len = 24 + 4;
        call.server = ip("127.0.0.1");
        call.port = port;
        // Low byte of the big-endian argument word in bytes 24 to 27.
        send[27] = 7;  // one argument word
    }
    int run() { return rpc_call_udp(call, send, reply); }
};

Bytes results_word(uint32_t v) {
    Bytes b;
    put32(b, v);
    return b;
}

class RpcUdp : public ::testing::Test {
protected:
    NetMachine machine;
};

// The index counts requests from 0, so the first two go unanswered. Each costs one receive
// time-out, and each time-out gives one beep, one dot and one resend.
TEST_F(RpcUdp, ServerAnsweringTheThirdSendCostsTwoBeepsAndTwoDots) {
    UdpPeer peer("127.0.0.1", 0, [](const Bytes& req, int index) -> std::vector<Bytes> {
        if (index < 2) return {};
        return {accepted_reply(be32_at(req, 0), results_word(42))};
    });
    dos::reset_beep_count();
    Call c(peer.port());
    testing::internal::CaptureStdout();
    int rc = c.run();
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(c.call.status, 0);
    EXPECT_EQ(out, "..");
    EXPECT_EQ(dos::beep_count(), 2u);
    // The first send and two resends.
    EXPECT_EQ(peer.received(), 3);
    ByteCursor r(std::span<const uint8_t>(c.call.results, c.call.results_len));
    uint32_t v = 0;
    ASSERT_TRUE(r.fetch_be32(v));
    EXPECT_EQ(v, 42u);
    // Six words precede the results: transaction id, message type, reply state, verifier flavour,
    // verifier length and accept state, 24 bytes in all.
    EXPECT_EQ(rpc_results_offset(), 24u);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

// Both datagrams answer the single request, the stale one first. The call must skip it and read
// on.
TEST_F(RpcUdp, StaleTransactionIdIsDroppedWithoutAResend) {
    UdpPeer peer("127.0.0.1", 0, [](const Bytes& req, int) -> std::vector<Bytes> {
        uint32_t xid = be32_at(req, 0);
        return {accepted_reply(xid - 1, results_word(1)), accepted_reply(xid, results_word(2))};
    });
    dos::reset_beep_count();
    Call c(peer.port());
    testing::internal::CaptureStdout();
    int rc = c.run();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(rc, 0);
    // One request received and no beep show that dropping a reply does not take the resend path.
    EXPECT_EQ(peer.received(), 1);
    EXPECT_EQ(dos::beep_count(), 0u);
    ByteCursor r(std::span<const uint8_t>(c.call.results, c.call.results_len));
    uint32_t v = 0;
    ASSERT_TRUE(r.fetch_be32(v));
    // The value 2 comes from the matching reply; 1 would mean that the stale one was taken.
    EXPECT_EQ(v, 2u);
}

TEST_F(RpcUdp, SilentServerEndsWithTimeoutAtTheDeadline) {
    UdpPeer peer("127.0.0.1", 0, [](const Bytes&, int) -> std::vector<Bytes> { return {}; });
    set_rpc_timeout(5);
    Call c(peer.port());
    testing::internal::CaptureStdout();
    int rc = c.run();
    std::string dots = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(c.call.status, ST_TIMEOUT);
    // Resends at 2 s steps within one 5 s deadline (whole seconds): at most
    // two, so the deadline was not pushed back by them; at least one, which
    // leaves a loaded machine 3 s to wake the call after its first time-out.
    EXPECT_GE(dots.size(), 1u);
    EXPECT_LE(dots.size(), 2u);
    // Every dot goes with one resend, and the first send prints none.
    EXPECT_EQ(peer.received(), int(dots.size()) + 1);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

// The return code and the status are kept apart because they can differ, as the version mismatch
// case shows.
struct ReplyCase {
    const char* name;
    std::function<Bytes(uint32_t xid)> reply;
    int rc;
    uint16_t status;
};

// Each reply carries the right transaction id, so it passes the loop in rpc_call_udp and is judged
// by rpc_check_reply. A rejected credential has a status of its own, and a version mismatch shows
// in the return code while the status stays ST_NOT_ACCEPTED. The truncated replies must be refused
// without reading past the datagram: one claims a 200-byte verifier and then ends.
TEST_F(RpcUdp, ReplyChecksMapToStatusNumbers) {
    const ReplyCase cases[] = {
        {"denied auth error", [](uint32_t x) { Bytes b; put32(b, x); put32(b, 1); put32(b, 1); put32(b, 1); put32(b, 2); return b; }, -1, ST_CRED_REJECTED},
        {"denied rpc mismatch", [](uint32_t x) { Bytes b; put32(b, x); put32(b, 1); put32(b, 1); put32(b, 0); put32(b, 2); put32(b, 2); return b; }, -1, ST_NOT_ACCEPTED},
        {"prog mismatch", [](uint32_t x) { return accepted_reply(x, {0, 0, 0, 1, 0, 0, 0, 1}, 2); }, ST_VERSION_MISMATCH, ST_NOT_ACCEPTED},
        {"proc unavail", [](uint32_t x) { return accepted_reply(x, {}, 3); }, -1, ST_NOT_ACCEPTED},
        {"a call, not a reply", [](uint32_t x) { Bytes b; put32(b, x); put32(b, 0); put32(b, 0); return b; }, -1, ST_NOT_ACCEPTED},
        {"cut after the reply state", [](uint32_t x) { Bytes b; put32(b, x); put32(b, 1); put32(b, 0); return b; }, -1, ST_NOT_ACCEPTED},
        {"verifier longer than the reply", [](uint32_t x) { Bytes b; put32(b, x); put32(b, 1); put32(b, 0); put32(b, 0); put32(b, 200); return b; }, -1, ST_NOT_ACCEPTED},
        {"no accept state", [](uint32_t x) { Bytes b; put32(b, x); put32(b, 1); put32(b, 0); put32(b, 0); put32(b, 0); return b; }, -1, ST_NOT_ACCEPTED},
    };
    for (const ReplyCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        // A new peer for each case, since the handler holds a reference to the loop variable.
        UdpPeer peer("127.0.0.1", 0, [&](const Bytes& req, int) -> std::vector<Bytes> { return {rc.reply(be32_at(req, 0))}; });
        Call c(peer.port());
        EXPECT_EQ(c.run(), rc.rc);
        EXPECT_EQ(c.call.status, rc.status);
        // A refused reply must not leave a pointer to results.
        EXPECT_EQ(c.call.results, nullptr);
    }
}

// Opaque data is padded to a multiple of four, so the results start at 24 + 8 = 32. Skipping only
// six bytes would misread the value.
TEST_F(RpcUdp, VerifierOfSixBytesIsSkippedAsEight) {
    UdpPeer peer("127.0.0.1", 0, [](const Bytes& req, int) -> std::vector<Bytes> {
        return {accepted_reply(be32_at(req, 0), results_word(0xABCD), 0, {1, 2, 3, 4, 5, 6})};
    });
    Call c(peer.port());
    ASSERT_EQ(c.run(), 0);
    // The offset counts from the start of the datagram, not from the end of the verifier.
    EXPECT_EQ(rpc_results_offset(), 32u);
    ByteCursor r(std::span<const uint8_t>(c.call.results, c.call.results_len));
    uint32_t v = 0;
    ASSERT_TRUE(r.fetch_be32(v));
    EXPECT_EQ(v, 0xABCDu);
}

TEST_F(RpcUdp, CallHeaderCarriesProgramVersionProcedureAndCredential) {
    // Filled by the peer's handler; a successful run() means that the handler has stored the
    // request.
    Bytes seen;
    UdpPeer peer("127.0.0.1", 0, [&](const Bytes& req, int) -> std::vector<Bytes> {
        seen = req;
        return {accepted_reply(be32_at(req, 0), {})};
    });
    const uint8_t cred[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Call c(peer.port());
    c.call.cred = cred;
    c.call.cred_len = 16;
    // The credential takes bytes 24 to 39, between the header and the argument, and moves the
    // argument word from offset 24 to 40.
    c.call.msg_len = 24 + 16 + 4;
    // Byte 43, the low byte of the argument word, read back below as 9 at offset 40.
    c.send[24 + 16 + 3] = 9;
    ASSERT_EQ(c.run(), 0);
    ASSERT_EQ(seen.size(), 44u);
    EXPECT_EQ(be32_at(seen, 4), 0u);        // CALL
    EXPECT_EQ(be32_at(seen, 8), 2u);        // RPC version 2
    EXPECT_EQ(be32_at(seen, 12), 300001u);
    EXPECT_EQ(be32_at(seen, 16), 1u);
    EXPECT_EQ(be32_at(seen, 20), 0u);
    EXPECT_EQ(be32_at(seen, 40), 9u);
    EXPECT_LT(be32_at(seen, 0), 0x10000u);  // a 16-bit counter, zero-extended
}

TEST_F(RpcUdp, FourFailedSendsPrintTheKernelText) {
    UdpPeer peer("127.0.0.1", 0, [](const Bytes&, int) -> std::vector<Bytes> { return {}; });
    stack::fail_next(0x1A, 4, 3);
    Call c(peer.port());
    // The send failure is reported on stderr, unlike the numbered messages, so that stream is
    // captured.
    testing::internal::CaptureStderr();
    int rc = c.run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "net_write() failed: Out of resources (memory/connections)\n");
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(c.call.status, ST_NET_ERROR);
    // No datagram got out, so the call must give up before its first read.
    EXPECT_EQ(peer.received(), 0);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(RpcUdp, NoDescriptorIsANetworkError) {
    stack::fail_next(0x29, 1, 23);
    // No peer is needed, as the call fails before it connects. The port is not zero, which keeps
    // the port lookup out of the test.
    Call c(9);
    EXPECT_EQ(c.run(), -1);
    EXPECT_EQ(c.call.status, ST_NET_ERROR);
}

TEST_F(RpcUdp, MessageLongerThanTheSendBufferIsRefused) {
    Call c(9);
    // One byte more than the 64-byte send array. The header step refuses it before a descriptor is
    // asked for.
    c.call.msg_len = 65;
    EXPECT_EQ(c.run(), -1);
    EXPECT_EQ(c.call.status, ST_NET_ERROR);
}

}  // namespace
