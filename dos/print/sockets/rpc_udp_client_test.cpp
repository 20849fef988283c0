// The UDP RPC client against hand-made peers: resends and the total
// time-out, replies to other calls, replies that break off, refusals, and
// the library's texts.
#include <rpc/rpc.h>

#include <chrono>

#include "ks_rpc.h"
#include "socket_test_support.h"

using namespace socktest;
using nettest::be32_at;
using nettest::Bytes;
using nettest::put32;

namespace {

using RpcUdpClient = Layer;

// Runs the client against small UDP servers on the loopback address, each answering through a
// lambda that builds its reply from the call's bytes. client_to makes a client for such a server's
// port, skipping the port mapper, and call_text calls procedure 1 and decodes one string into a
// Text. The creation tests go through ks_clnt_create instead and read rpc_createerr. Most tests
// end by counting open descriptors, so a client must be destroyed before that check.
constexpr rpcprog_t kProgram = 300123;

// The string result of procedure 1 of our made-up program.
struct Text {
    // Must be null before a call: xdr_string allocates only for a null pointer and would otherwise
    // decode into the memory it points to.
    char* text = nullptr;
};
bool_t xdr_text(XDR* x, Text* t) { return xdr_string(x, &t->text, 64); }
bool_t no_arguments(XDR*, void*) { return TRUE; }

// Lays out an XDR string: length, bytes, then zeros up to a multiple of four. "stale" takes 4 + 5
// + 3 = 12 bytes.
Bytes string_results(const std::string& s) {
    Bytes r;
    put32(r, uint32_t(s.size()));
    r.insert(r.end(), s.begin(), s.end());
    while (r.size() % 4) r.push_back(0);
    return r;
}

// The short default retry of 200 ms lets a test see several resends within a second; tests that
// expect a single send pass 5 seconds.
CLIENT* client_to(uint16_t port, timeval retry = {0, 200000}) {
    return ks_clntudp_create(address("127.0.0.1", port), kProgram, 1, retry);
}

clnt_stat call_text(CLIENT* c, Text& out, timeval total) {
    return clnt_call(c, 1, reinterpret_cast<xdrproc_t>(no_arguments), nullptr, reinterpret_cast<xdrproc_t>(xdr_text),
                     reinterpret_cast<char*>(&out), total);
}

TEST_F(RpcUdpClient, SilentServerTimesOutAfterResends) {
    nettest::UdpPeer silent("127.0.0.1", 0, [](const Bytes&, int) -> std::vector<Bytes> { return {}; });
    CLIENT* c = client_to(silent.port());
    ASSERT_NE(c, nullptr);
    Text t;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(call_text(c, t, {1, 0}), RPC_TIMEDOUT);
    const auto took = std::chrono::steady_clock::now() - start;
    // Slightly under the full second, as the client reckons in whole milliseconds and may end a
    // fraction early.
    EXPECT_GE(took, std::chrono::milliseconds(990));
    EXPECT_LT(took, std::chrono::seconds(10));
    ASSERT_TRUE(until([&] { return silent.received() >= 3; })) << "sent again every 200 ms (five times in a second when the machine is idle)";
    EXPECT_EQ(std::string(clnt_sperror(c, "pr_init")), "pr_init: RPC: Timed out");
    clnt_destroy(c);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(RpcUdpClient, AnOldReplyIsDroppedAndTheRightOneTaken) {
    nettest::UdpPeer server("127.0.0.1", 0, [](const Bytes& call, int) -> std::vector<Bytes> {
        const uint32_t xid = be32_at(call, 0);
        // The stale reply goes first, so a client that took whatever arrived would return "stale"
        // and fail below.
        return {nettest::accepted_reply(xid - 1, string_results("stale")),
                nettest::accepted_reply(xid, string_results("fresh"))};
    });
    CLIENT* c = client_to(server.port(), {5, 0});
    Text t;
    ASSERT_EQ(call_text(c, t, {10, 0}), RPC_SUCCESS);
    EXPECT_STREQ(t.text, "fresh");
    EXPECT_EQ(server.received(), 1) << "no resend was needed";
    EXPECT_TRUE(clnt_freeres(c, reinterpret_cast<xdrproc_t>(xdr_text), reinterpret_cast<char*>(&t)));
    clnt_destroy(c);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(RpcUdpClient, ControlSetsTheTimeOutAndTellsTheSocket) {
    nettest::UdpPeer silent("127.0.0.1", 0, [](const Bytes&, int) -> std::vector<Bytes> { return {}; });
    CLIENT* c = client_to(silent.port());
    // 300 ms against the 60 seconds passed to the call, so the 10-second bound below shows which
    // one was used.
    timeval total{0, 300000};
    ASSERT_TRUE(clnt_control(c, CLSET_TIMEOUT, reinterpret_cast<char*>(&total)));
    int fd = -1;
    ASSERT_TRUE(clnt_control(c, CLGET_FD, reinterpret_cast<char*>(&fd)));
    EXPECT_GE(fd, 0);
    EXPECT_LT(fd, 32);
    Text t;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(call_text(c, t, {60, 0}), RPC_TIMEDOUT) << "the set time-out wins over the call's";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    // Refused for its null argument, which udp_control checks before it looks at the request.
    EXPECT_FALSE(clnt_control(c, CLSET_FD_CLOSE, nullptr));
    clnt_destroy(c);
}

// Replies that each end a call with their own status.
TEST_F(RpcUdpClient, RefusalsAndBrokenReplies) {
    struct Case {
        const char* name;
        std::function<Bytes(uint32_t xid)> reply;
        clnt_stat status;
    } cases[] = {
        {"program unavailable", [](uint32_t x) { return nettest::accepted_reply(x, {}, 1); }, RPC_PROGUNAVAIL},
        {"procedure unavailable", [](uint32_t x) { return nettest::accepted_reply(x, {}, 3); }, RPC_PROCUNAVAIL},
        {"version mismatch",
         [](uint32_t x) {
             Bytes v;
             // The lowest and highest version the server claims to support; the client's version 1
             // lies outside them.
             put32(v, 2);
             put32(v, 3);
             return nettest::accepted_reply(x, v, 2);
         },
         RPC_PROGVERSMISMATCH},
        {"auth refused",
         [](uint32_t x) {
             Bytes r;
             put32(r, x);
             put32(r, 1);  // REPLY
             put32(r, 1);  // MSG_DENIED
             put32(r, 1);  // AUTH_ERROR
             put32(r, 1);  // AUTH_BADCRED
             return r;
         },
         RPC_AUTHERROR},
        {"string breaks off",
         [](uint32_t x) {
             Bytes res = string_results("abcdefgh");
             // The full results are 4 + 8 = 12 bytes. Cutting 4 leaves a length of 8 with only
             // "abcd" behind it, so decoding fails after the string's memory may have been
             // allocated.
             res.resize(res.size() - 4);
             return nettest::accepted_reply(x, res);
         },
         RPC_CANTDECODERES},
        {"string too long", [](uint32_t x) { return nettest::accepted_reply(x, string_results(std::string(65, 'a'))); },
         RPC_CANTDECODERES},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        nettest::UdpPeer server("127.0.0.1", 0, [&](const Bytes& call, int) -> std::vector<Bytes> {
            return {k.reply(be32_at(call, 0))};
        });
        CLIENT* c = client_to(server.port(), {5, 0});
        // A fresh Text for each case, so that the null check below speaks of this reply alone.
        Text t;
        EXPECT_EQ(call_text(c, t, {10, 0}), k.status);
        EXPECT_EQ(t.text, nullptr) << "nothing of a broken reply stays allocated";
        clnt_destroy(c);
    }
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(RpcUdpClient, CreationFailuresSetTheLibrarysError) {
    // The protocol is checked before the host, so the "tcp" row never reaches the resolver, and a
    // null host is reported as unknown without asking it.
    struct Case {
        const char* host;
        const char* protocol;
        const char* text;
    } cases[] = {
        {"no-such-host", "udp", "clnt_create: RPC: Unknown host\n"},
        {"127.0.0.1", "tcp", "clnt_create: RPC: Unknown protocol\n"},
        {nullptr, "udp", "clnt_create: RPC: Unknown host\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.protocol);
        EXPECT_EQ(ks_clnt_create(k.host, kProgram, 1, k.protocol), nullptr);
        // Capturing starts after the creation, so that only the text clnt_pcreateerror builds from
        // rpc_createerr is compared.
        testing::internal::CaptureStderr();
        clnt_pcreateerror("clnt_create");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), k.text);
    }
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(RpcUdpClient, NoDescriptorIsASystemError) {
    std::vector<int> held;
    // Takes descriptors until none is left, so that ks_socket fails for the port mapper's client.
    // look_up_port then returns 0 and leaves that error in place, rather than reporting
    // RPC_PMAPFAILURE.
    for (int d; (d = net_get_descriptor()) >= 0;) held.push_back(d);
    EXPECT_EQ(ks_clnt_create("127.0.0.1", kProgram, 1, "udp"), nullptr);
    EXPECT_EQ(rpc_createerr.cf_stat, RPC_SYSTEMERROR);
    EXPECT_EQ(rpc_createerr.cf_error.re_errno, EMFILE) << "the layer's EMFILE as the host's";
    // The test's own descriptors must go back first, or the count below would include them.
    for (int d : held) net_release(d);
    EXPECT_EQ(stack::open_descriptors(), 0);
}

}  // namespace
