/*
 * Runs rpc_call_tcp against a local peer whose handler turns each request into raw reply bytes.
 * The fixture's call() sends one fixed request and keeps the return code, the status and the
 * printed text for the checks. Handlers echo the transaction id from the first request word, since
 * a reply with another id is refused.
 */
#include <gtest/gtest.h>

#include <array>

#include "msg_catalogue.h"
#include "net_test_peer.h"
#include "rpc_client.h"

using namespace nettest;

namespace {

// Puts the record mark before the body; with last false the top bit stays clear, which the client
// must refuse.
Bytes marked(const Bytes& body, bool last = true) {
    Bytes b;
    put32(b, (last ? 0x80000000u : 0) | uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

class RpcTcp : public ::testing::Test {
protected:
    RpcTcp() { msg_set_debug(true); }  // messages show as [number] without a catalogue
    ~RpcTcp() override { msg_set_debug(false); }

    // The request is 28 bytes, a 24-byte header and one argument word. The reply buffer is
    // refilled at each call, so a smaller reply_size really shrinks what rpc_call_tcp may fill.
    int call(uint16_t port, size_t reply_size = 256) {
        c.program = 300002;
        c.version = 1;
        c.procedure = 5;
        c.msg_len = 24 + 4;
        c.server = ip("127.0.0.1");
        c.port = port;
        reply.assign(reply_size, 0);
        testing::internal::CaptureStdout();
        int rc = rpc_call_tcp(c, send, reply);
        out = testing::internal::GetCapturedStdout();
        return rc;
    }
    NetMachine machine;
    RPC_CALL c;
    std::array<uint8_t, 64> send{};
    std::vector<uint8_t> reply;
    std::string out;
};

TEST_F(RpcTcp, GoodReplyGivesTheResults) {
    Bytes request;
    TcpPeer peer([&](const Bytes& req) {
        request = req;
        return marked(accepted_reply(be32_at(req, 0), {0, 0, 0, 5}));
    });
    ASSERT_EQ(call(peer.port()), 0);
    EXPECT_EQ(c.status, 0);
    ASSERT_EQ(c.results_len, 4u);
    EXPECT_EQ(c.results[3], 5);
    // The handler gets the message without its 4-byte mark, so 28 bytes, not 32.
    EXPECT_EQ(request.size(), 28u);
    EXPECT_EQ(be32_at(request, 12), 300002u);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

// An accepted reply without results is 24 bytes, so 40 more make the 64 that overrun the 32-byte
// buffer. In the last case the mark promises 24 bytes but 21 follow, and the read fails without a
// message.
TEST_F(RpcTcp, RecordMarkFaults) {
    struct Case {
        const char* name;
        std::function<Bytes(uint32_t)> reply;
        size_t reply_size;
        uint16_t status;
        const char* printed;
    } cases[] = {
        {"too long", [](uint32_t) { Bytes b; put32(b, 0x80000000u | 20001); return b; }, 256, ST_NET_ERROR, "[3009]20001[3010]"},
        {"not the last fragment", [](uint32_t x) { return marked(accepted_reply(x, {}), false); }, 256, ST_NET_ERROR, "[3008]"},
        {"longer than the buffer", [](uint32_t x) { return marked(accepted_reply(x, Bytes(40, 0))); }, 32, ST_NET_ERROR, "[3011]64[3012][3013]32[3014]"},
        {"empty record", [](uint32_t) { return marked({}); }, 256, ST_NET_ERROR, "[3011]0[3012][3013]256[3014]"},
        {"wrong xid", [](uint32_t x) { return marked(accepted_reply(x + 1, {})); }, 256, ST_NET_ERROR, ""},
        {"stream ends inside the record", [](uint32_t x) { Bytes b = marked(accepted_reply(x, {})); b.resize(b.size() - 3); return b; }, 256, ST_NET_ERROR, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TcpPeer peer([&](const Bytes& req) { return k.reply(be32_at(req, 0)); });
        EXPECT_EQ(call(peer.port(), k.reply_size), -1);
        EXPECT_EQ(c.status, k.status);
        EXPECT_EQ(out, k.printed);
        // Each failure path must have released its descriptor.
        EXPECT_EQ(stack::open_descriptors(), 0);
    }
}

TEST_F(RpcTcp, RefusedConnectionPrints3004) {
    uint16_t port;
    { TcpPeer gone([](const Bytes&) { return Bytes{}; }); port = gone.port(); }
    // The peer is already destroyed, so nothing listens on its former port.
    EXPECT_EQ(call(port), -1);
    EXPECT_EQ(c.status, ST_NET_ERROR);
    EXPECT_EQ(out, "[3004]");
    // The kernel error of the connect must survive the release in give_up.
    EXPECT_EQ(kernel_error, KERR_NOT_LISTENING);
}

}  // namespace
