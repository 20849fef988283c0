// The raw responder's faults as a plain libtirpc client sees them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "fake_host.h"
#include "raw_responder.h"

namespace testservers {
namespace {

// The NULL procedure has neither arguments nor results, so there is nothing to encode or decode,
// and TRUE lets the call go on.
bool_t xdr_nothing(XDR*, void*) { return TRUE; }

// The responder compares this number with nothing, so only the rpcbind test has to set it in the
// options.
constexpr rpcprog_t kProgram = 300999;

sockaddr_in loopback(unsigned port) {
  sockaddr_in sin{};
  sin.sin_family = AF_INET;
  sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sin.sin_port = htons(static_cast<uint16_t>(port));
  return sin;
}

// A NULL call over UDP (retransmitting every retry_ms) or TCP; the client's
// status, with the error detail in err.
clnt_stat null_call(const RawResponder& r, bool tcp, rpc_err& err, int seconds = 3,
                    int retry_ms = 200) {
  // With a port already in the address, the client goes straight to the responder and does not ask
  // rpcbind.
  sockaddr_in sin = loopback(tcp ? r.tcp_port() : r.udp_port());
  int sock = RPC_ANYSOCK;
  CLIENT* c = tcp ? clnttcp_create(&sin, kProgram, 2, &sock, 0, 0)
                  : clntudp_create(&sin, kProgram, 2, timeval{retry_ms / 1000, retry_ms % 1000 * 1000}, &sock);
  if (!c) return rpc_createerr.cf_stat;
  timeval wait{seconds, 0};
  clnt_stat st = clnt_call(c, 0, (xdrproc_t)xdr_nothing, nullptr, (xdrproc_t)xdr_nothing, nullptr, wait);
  // The error detail lives in the client handle, so it is copied out before the handle is
  // destroyed.
  clnt_geterr(c, &err);
  clnt_destroy(c);
  return st;
}

TEST(RawResponder, ProgMismatchIsReportedWithTheVersions) {
  RawResponder r;
  RawOptions o;
  o.mode = "prog-mismatch";
  o.low = 3;
  o.high = 4;
  ASSERT_TRUE(r.start(o)) << r.error();
  // UDP goes first, which fixes the log order checked below: record 0 is the UDP call and record 1
  // the TCP one.
  for (bool tcp : {false, true}) {
    rpc_err err{};
    EXPECT_EQ(null_call(r, tcp, err), RPC_PROGVERSMISMATCH);
    EXPECT_EQ(err.re_vers.low, 3u);
    EXPECT_EQ(err.re_vers.high, 4u);
  }
  auto calls = r.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].program, "300999");
  EXPECT_EQ(calls[0].version, 2);
  EXPECT_EQ(calls[0].procedure, "0");
  EXPECT_EQ(calls[1].transport, "tcp");
  EXPECT_EQ(calls[1].get("action"), "prog-mismatch");
}

TEST(RawResponder, DeniedRepliesAreReportedAsSuch) {
  struct Case { const char* mode; clnt_stat expected; };
  for (auto k : {Case{"denied-auth", RPC_AUTHERROR}, Case{"denied-rpc", RPC_VERSMISMATCH}}) {
    RawResponder r;
    RawOptions o;
    o.mode = k.mode;
    o.value = 2;  // AUTH_REJECTEDCRED
    // Only denied-rpc reads the versions and only denied-auth reads the value, so one set of
    // options serves both cases.
    o.low = o.high = 2;
    ASSERT_TRUE(r.start(o)) << r.error();
    rpc_err err{};
    EXPECT_EQ(null_call(r, false, err), k.expected) << k.mode;
    if (k.expected == RPC_AUTHERROR) {
      EXPECT_EQ(err.re_why, AUTH_REJECTEDCRED);
    }
  }
}

TEST(RawResponder, DroppedAndStaleRepliesEndInSuccess) {
  {
    RawResponder r;
    RawOptions o;
    o.mode = "drop";
    // Requests 1 and 2 get no answer, so success needs a third transmission; the 200 ms retry
    // leaves time for it within the 3 second limit.
    o.first = 2;
    ASSERT_TRUE(r.start(o)) << r.error();
    rpc_err err{};
    EXPECT_EQ(null_call(r, false, err), RPC_SUCCESS);
    auto calls = r.calls();
    ASSERT_GE(calls.size(), 3u);  // two dropped transmissions, then the answer
    EXPECT_EQ(calls[0].get("action"), "drop");
    EXPECT_EQ(calls[1].get("action"), "drop");
    // A retransmission keeps its transaction id, so equal ids show one call sent again, not two
    // calls.
    EXPECT_EQ(calls[1].get("xid"), calls[0].get("xid"));
    EXPECT_EQ(calls[2].get("action"), "ok");
  }
  {
    RawResponder r;
    RawOptions o;
    // The first count stays unset, so every request, a retransmitted one included, gets the stale
    // reply followed by the right one.
    o.mode = "stale-xid";
    ASSERT_TRUE(r.start(o)) << r.error();
    rpc_err err{};
    // The stale reply is skipped and the right one taken. libtirpc may
    // transmit again when it meets the stale reply under load, so only the
    // first request is pinned down.
    EXPECT_EQ(null_call(r, false, err, 4, 2000), RPC_SUCCESS);
    auto calls = r.calls();
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0].get("action"), "stale-xid");
  }
}

TEST(RawResponder, TruncatedReplyCannotBeDecoded) {
  RawResponder r;
  RawOptions o;
  o.mode = "truncate";
  // The full reply is 24 bytes. Twelve keep the transaction id, message type and reply status, but
  // lose the verifier and the accept status.
  o.value = 12;
  ASSERT_TRUE(r.start(o)) << r.error();
  rpc_err err{};
  // One second bounds the wait if the client discards the short reply and keeps listening, so the
  // check accepts any failure status.
  clnt_stat st = null_call(r, false, err, 1);
  EXPECT_NE(st, RPC_SUCCESS);
}

// Reads one TCP reply's record mark after sending a NULL call by hand.
uint32_t reply_mark(unsigned port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in sin = loopback(port);
  if (connect(fd, reinterpret_cast<sockaddr*>(&sin), sizeof sin) != 0) {
    close(fd);
    return 0;
  }
  // The mark announces a last fragment of 40 bytes, the ten words after it: id 77, CALL, RPC
  // version 2, program, version 2, procedure 0, then an empty credential and an empty verifier of
  // two words each.
  uint32_t call[11] = {htonl(0x80000000u | 40), htonl(77), 0, htonl(2), htonl(kProgram), htonl(2), 0, 0, 0, 0, 0};
  uint32_t mark = 0;
  timeval tv{5, 0};
  // The time limit makes a silent responder yield 0 instead of blocking the test.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (send(fd, call, sizeof call, 0) != static_cast<ssize_t>(sizeof call) ||
      recv(fd, &mark, 4, MSG_WAITALL) != 4)
    mark = 0;
  close(fd);
  return ntohl(mark);
}

TEST(RawResponder, RecordMarkIsSentAsGiven) {
  RawResponder r;
  RawOptions o;
  o.mode = "record-mark";
  o.value = 0x00000018;  // last-fragment bit missing
  ASSERT_TRUE(r.start(o)) << r.error();
  EXPECT_EQ(reply_mark(r.tcp_port()), 0x00000018u);
  // The same call to a responder in ok mode shows that the changed mark comes from the mode alone.
  RawResponder plain;
  ASSERT_TRUE(plain.start(RawOptions{})) << plain.error();
  EXPECT_EQ(reply_mark(plain.tcp_port()), 0x80000018u);  // 24-byte accepted reply
}

TEST(RawResponder, RegisteredResponderIsFoundThroughRpcbind) {
  RawResponder r;
  RawOptions o;
  o.register_program = kProgram;
  o.register_version = 2;
  // This needs a running rpcbind: the child exits before its ready line when a mapping is refused.
  ASSERT_TRUE(r.start(o)) << r.error();
  CLIENT* c = clnt_create("127.0.0.1", kProgram, 2, "udp");
  ASSERT_NE(c, nullptr) << clnt_spcreateerror("clnt_create");
  timeval wait{3, 0};
  EXPECT_EQ(clnt_call(c, 0, (xdrproc_t)xdr_nothing, nullptr, (xdrproc_t)xdr_nothing, nullptr, wait),
            RPC_SUCCESS);
  clnt_destroy(c);
  // The child removes its mapping before it exits, so the lookup after the stop must find nothing.
  EXPECT_TRUE(r.stop());
  EXPECT_EQ(clnt_create("127.0.0.1", kProgram, 2, "udp"), nullptr);
}

}  // namespace
}  // namespace testservers
