// The layer and its RPC client against the fake NFS host: pcnfsd over UDP
// through a client made by host name, a TCP exchange through the socket
// calls, the port mapper's answers for programs it does not know, and the
// stack kernel's count of the calls that carried it all.
#include <rpc/rpc.h>

#include "fake_host.h"
#include "ks_rpc.h"
#include "socket_test_support.h"

using namespace socktest;
using testservers::FakeHost;
using testservers::HostConfig;

namespace {

constexpr rpcprog_t kPcnfsd = 150001;

// pcnfsd version 2 PR_INIT (published protocol): client, printer and
// comment in; status, spool directory and comment out.
struct InitArgs {
    char* system;
    char* printer;
    char* comment;
};
// The null pointers matter: xdr_string allocates the text itself when it decodes into a null
// pointer, and clnt_freeres later frees it.
struct InitResults {
    int status = 0;
    char* directory = nullptr;
    char* comment = nullptr;
};
// One filter serves for encoding, decoding and freeing, as the XDR handle's operation says. The
// order of the calls is the order on the wire, and a string over its limit (64 or 255) ends the
// chain with a failure.
bool_t xdr_init_args(XDR* x, InitArgs* a) {
    return xdr_string(x, &a->system, 64) && xdr_string(x, &a->printer, 64) && xdr_string(x, &a->comment, 255);
}
bool_t xdr_init_results(XDR* x, InitResults* r) {
    return xdr_int(x, &r->status) && xdr_string(x, &r->directory, 255) && xdr_string(x, &r->comment, 255);
}
// The filter for a procedure without arguments or results: it moves no bytes and reports success.
bool_t no_data(XDR*, void*) { return TRUE; }

class LayerPeer : public Layer {
protected:
    HostConfig printing_host() {
        HostConfig cfg;
        cfg.spool_path = "/var/spool/pcnfs";
        testservers::HostPrinter p;
        p.name = "laser";
        cfg.printers.push_back(p);
        return cfg;
    }
    FakeHost host;
};

TEST_F(LayerPeer, PcnfsdOverUdpThroughTheStackKernel) {
    ASSERT_TRUE(host.start(printing_host())) << host.error();
    // The kernel's counts run on from whatever went before, so the test notes them here and later
    // compares only the differences.
    const uint64_t sends = stack::calls_of(0x1C), reads = stack::calls_of(0x1B), polls = stack::calls_of(0x0E);
    const uint64_t opens = stack::calls_of(0x13);

    CLIENT* c = ks_clnt_create("127.0.0.1", kPcnfsd, 2, "udp");
    ASSERT_NE(c, nullptr) << clnt_spcreateerror("clnt_create");
    timeval total{10, 0};
    // Procedure 0 carries no data, so it proves the way to the server before the call with
    // arguments is tried.
    ASSERT_EQ(clnt_call(c, 0, reinterpret_cast<xdrproc_t>(no_data), nullptr, reinterpret_cast<xdrproc_t>(no_data),
                        nullptr, total),
              RPC_SUCCESS);
    // Arrays and not literals, because InitArgs holds pointers to writable char.
    char system[] = "pc1", printer[] = "laser", comment[] = "";
    InitArgs args{system, printer, comment};
    InitResults results;
    ASSERT_EQ(clnt_call(c, 2, reinterpret_cast<xdrproc_t>(xdr_init_args), reinterpret_cast<char*>(&args),
                        reinterpret_cast<xdrproc_t>(xdr_init_results), reinterpret_cast<char*>(&results), total),
              RPC_SUCCESS);
    EXPECT_EQ(results.status, 0);
    EXPECT_STREQ(results.directory, "/var/spool/pcnfs");
    // Runs the result filter in its freeing mode to release the decoded strings. It has to come
    // after the last use of results and before clnt_destroy, as it needs the client.
    clnt_freeres(c, reinterpret_cast<xdrproc_t>(xdr_init_results), reinterpret_cast<char*>(&results));
    clnt_destroy(c);
    EXPECT_EQ(stack::open_descriptors(), 0) << "the client and the port mapper's gave theirs back";

    // The list of calls is read with at(0), which throws on an empty list, so the call must be on
    // record first.
    ASSERT_TRUE(host.wait_for_calls("pcnfsd", "PR_INIT", 1));
    auto init = host.calls("pcnfsd", "PR_INIT");
    EXPECT_EQ(init.at(0).get("system"), "pc1");
    EXPECT_EQ(init.at(0).get("printer"), "laser");
    // Three calls (GETPORT, NULL, PR_INIT): each sent, polled for and read
    // through the kernel, on descriptors the kernel opened.
    EXPECT_GE(stack::calls_of(0x1C) - sends, 3u);
    EXPECT_GE(stack::calls_of(0x1B) - reads, 3u);
    EXPECT_GE(stack::calls_of(0x0E) - polls, 3u);
    // Two opens are enough for three calls: one descriptor for the port mapper's question, and one
    // that the client uses for both of its calls.
    EXPECT_GE(stack::calls_of(0x13) - opens, 2u);
}

TEST_F(LayerPeer, VersionsAndProgramsTheHostDoesNotServe) {
    HostConfig cfg = printing_host();
    // Leaves version 1 as the only one served, which is why the mismatch below reports 1 as both
    // the lowest and the highest version.
    cfg.pcnfsd_v2 = false;
    ASSERT_TRUE(host.start(cfg)) << host.error();
    timeval total{10, 0};
    // The port mapper gives the port of another version of the program, so
    // the server itself says which versions it has.
    CLIENT* v2 = ks_clnt_create("127.0.0.1", kPcnfsd, 2, "udp");
    ASSERT_NE(v2, nullptr) << clnt_spcreateerror("clnt_create");
    EXPECT_EQ(clnt_call(v2, 0, reinterpret_cast<xdrproc_t>(no_data), nullptr,
                        reinterpret_cast<xdrproc_t>(no_data), nullptr, total),
              RPC_PROGVERSMISMATCH);
    // clnt_geterr copies the error of the client's last call, so it has to run before another call
    // or clnt_destroy. The version range in re_vers is filled in only for a version mismatch.
    rpc_err e{};
    clnt_geterr(v2, &e);
    EXPECT_EQ(e.re_vers.low, 1u);
    EXPECT_EQ(e.re_vers.high, 1u);
    clnt_destroy(v2);
    CLIENT* v1 = ks_clnt_create("127.0.0.1", kPcnfsd, 1, "udp");
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(clnt_call(v1, 0, reinterpret_cast<xdrproc_t>(no_data), nullptr,
                        reinterpret_cast<xdrproc_t>(no_data), nullptr, total),
              RPC_SUCCESS);
    clnt_destroy(v1);

    // Here the port mapper knows no version of the program at all, so making the client already
    // fails and there is nothing to destroy.
    EXPECT_EQ(ks_clnt_create("127.0.0.1", 399999, 1, "udp"), nullptr);
    // clnt_pcreateerror prints the reason that the failed creation left behind, so no other client
    // may be made in between.
    testing::internal::CaptureStderr();
    clnt_pcreateerror("clnt_create");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "clnt_create: RPC: Program not registered\n");
    EXPECT_EQ(stack::open_descriptors(), 0);
}

// One record-marked NULL call (RFC 5531 11) over a TCP socket of the layer.
TEST_F(LayerPeer, TcpConnectSendAndReceive) {
    ASSERT_TRUE(host.start(printing_host())) << host.error();
    const unsigned port = host.port("pcnfsd", "tcp");
    ASSERT_NE(port, 0u);
    int s = ks_socket(KS_AF_INET, KS_SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    ks_sockaddr_in to = address("127.0.0.1", static_cast<uint16_t>(port));
    ASSERT_EQ(ks_connect(s, &to, sizeof to), 0) << ks_errno;

    char call[64];
    XDR x;
    // Encoding starts 4 bytes in, leaving room for the record mark, whose length is known only
    // once the message is encoded.
    xdrmem_create(&x, call + 4, sizeof call - 4, XDR_ENCODE);
    rpc_msg msg{};
    msg.rm_xid = 0x5150;
    msg.rm_direction = CALL;
    msg.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    msg.rm_call.cb_prog = kPcnfsd;
    msg.rm_call.cb_vers = 2;
    msg.rm_call.cb_proc = 0;
    msg.rm_call.cb_cred = _null_auth;
    msg.rm_call.cb_verf = _null_auth;
    ASSERT_TRUE(xdr_callmsg(&x, &msg));
    const uint32_t length = XDR_GETPOS(&x);
    XDR_DESTROY(&x);
    // The top bit marks the last fragment and the other 31 bits give its length. This call takes
    // 40 bytes (six words of header and two empty authenticators of 8 bytes each), so the mark is
    // 0x80000028, sent high byte first, and 44 bytes go out.
    const uint32_t mark = 0x80000000u | length;
    for (int i = 0; i < 4; ++i) call[i] = char(mark >> (24 - 8 * i));
    ASSERT_EQ(ks_send(s, call, int(length + 4), 0), int(length + 4));

    char reply[256];
    int got = 0;
    // TCP keeps no message borders: a read may bring less than the mark, or the mark with part of
    // the body, so got counts everything read so far.
    while (got < 4) {
        int n = ks_recv(s, reply + got, int(sizeof reply) - got, 0);
        ASSERT_GT(n, 0) << ks_errno;
        got += n;
    }
    // Each byte goes through uint8_t first; a negative char would otherwise spread its sign over
    // the higher bytes.
    const uint32_t reply_mark = (uint32_t(uint8_t(reply[0])) << 24) | (uint8_t(reply[1]) << 16) |
                                (uint8_t(reply[2]) << 8) | uint8_t(reply[3]);
    // The test reads a single fragment, so the reply has to be marked as the last one.
    ASSERT_TRUE(reply_mark & 0x80000000u);
    const int body = int(reply_mark & 0x7FFFFFFF);
    // Checked before the loop, which could otherwise never gather the whole body in this buffer.
    ASSERT_LE(body + 4, int(sizeof reply));
    while (got < body + 4) {
        int n = ks_recv(s, reply + got, int(sizeof reply) - got, 0);
        ASSERT_GT(n, 0) << ks_errno;
        got += n;
    }
    xdrmem_create(&x, reply + 4, static_cast<u_int>(body), XDR_DECODE);
    rpc_msg answer{};
    // Decoding a reply needs these set beforehand: a null verifier body lets XDR allocate one, and
    // on success xdr_replymsg calls the results filter through proc.
    answer.acpted_rply.ar_verf = _null_auth;
    answer.acpted_rply.ar_results.where = nullptr;
    answer.acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(no_data);
    ASSERT_TRUE(xdr_replymsg(&x, &answer));
    XDR_DESTROY(&x);
    EXPECT_EQ(answer.rm_xid, 0x5150u);
    EXPECT_EQ(answer.rm_reply.rp_stat, MSG_ACCEPTED);
    EXPECT_EQ(answer.acpted_rply.ar_stat, SUCCESS);
    // Frees the verifier body that decoding may have allocated.
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_opaque_auth), reinterpret_cast<char*>(&answer.acpted_rply.ar_verf));

    EXPECT_EQ(ks_close(s), 0);
    EXPECT_TRUE(no_descriptor_open());
    ASSERT_TRUE(host.wait_for_calls("pcnfsd", "NULL", 1));
    EXPECT_EQ(host.calls("pcnfsd", "NULL").at(0).transport, "tcp");
}

}  // namespace
