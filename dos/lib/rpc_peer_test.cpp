// The mini RPC client against real peers: rpcbind, the fake NFS host and
// the raw responder.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "byte_cursor.h"
#include "dos_speaker.h"
#include "fake_host.h"
#include "ini_file.h"
#include "net_test_peer.h"
#include "raw_responder.h"
#include "rpc_client.h"

using namespace nettest;
using testservers::FakeHost;
using testservers::HostConfig;
using testservers::RawOptions;
using testservers::RawResponder;

namespace {

// These tests drive the RPC client over loopback sockets and compare its return value, the call's
// status and what the peer recorded. The fixture prepares a settings file and the pcnfsd address;
// a test then starts a peer, makes calls and reads the peer's log. Port look-ups go through the
// rpcbind on port 111, while the raw responder is reached by its port directly. Time-out, identity
// and results offset live in the library rather than in a call, so steps within a test build on
// each other: a login comes before the credential made from its groups.
const uint32_t kLoopback = ip("127.0.0.1");
// Null credential and verifier: every call carries one.
const uint8_t kNone[16] = {};

// The machine member is built before the constructor's body and destroyed after the destructor's,
// so its directory exists for as long as the settings file is open.
class RpcPeer : public ::testing::Test {
protected:
    RpcPeer() {
        set_pcnfsd_server(kLoopback);
        std::ofstream ini(machine.dir() / "morav.ini");
        ini << "[morav general]\nhost-name = pc1\n";
        // Closing flushes the text to disk; ini_open could otherwise read an empty file.
        ini.close();
        EXPECT_EQ(ini_open((machine.dir() / "morav.ini").c_str()), 1);
    }
    ~RpcPeer() override { ini_close(); }

    HostConfig alice_config(size_t groups = 2) {
        HostConfig cfg;
        testservers::HostUser u;
        u.name = "alice";
        u.password = "secret";
        u.uid = 1001;
        u.gid = 100;
        // Group numbers count up from 200, so a test can tell them apart by position: three groups
        // are 200, 201 and 202.
        for (size_t i = 0; i < groups; ++i) u.groups.push_back(uint32_t(200 + i));
        cfg.users.push_back(u);
        cfg.exports.push_back({"/export/home", machine.dir().string(), {}});
        return cfg;
    }
    NetMachine machine;
};

TEST_F(RpcPeer, GetportAgainstRpcbind) {
    RPC_CALL c;
    c.program = PMAP_PROGRAM;
    c.version = PMAP_VERSION;
    c.server = kLoopback;
    c.cred = kNone;
    c.cred_len = 16;
    ASSERT_EQ(pmap_getport_udp(c), 0);
    EXPECT_EQ(c.port, 111);
    // Cleared so that the 111 checked next must come from the TCP look-up, not from the UDP one
    // before it.
    c.port = 0;
    ASSERT_EQ(pmap_getport_tcp(c), 0);
    EXPECT_EQ(c.port, 111);

    RPC_CALL missing;
    missing.program = 399999;
    missing.version = 1;
    missing.server = kLoopback;
    missing.cred = kNone;
    missing.cred_len = 16;
    EXPECT_EQ(pmap_getport_udp(missing), -1);
    EXPECT_EQ(missing.status, ST_NOT_REGISTERED);
    std::array<uint8_t, 64> send{};
    std::array<uint8_t, 64> reply{};
    // Header and credential only, no arguments. The port is still 0, so the call starts with a
    // look-up; its failure returns 252 while status keeps the look-up's own 244.
    missing.msg_len = 24 + 16;
    EXPECT_EQ(rpc_call_udp(missing, send, reply), ST_NO_PORT);
    EXPECT_EQ(missing.status, ST_NOT_REGISTERED);
    // Failed look-ups must give their descriptors back too.
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(RpcPeer, PcnfsdVersion2LoginKeepsIdentityAndGroups) {
    FakeHost host;
    ASSERT_TRUE(host.start(alice_config(3))) << host.error();
    ASSERT_EQ(pcnfsd_login_v2("alice", "secret"), 0);
    const PcnfsdIdentity& id = pcnfsd_identity();
    EXPECT_EQ(id.uid, 1001u);
    EXPECT_EQ(id.gid, 100u);
    ASSERT_EQ(id.ngroups, 3);
    EXPECT_EQ(id.groups[2], 202u);
    auto auth = host.calls("pcnfsd", "AUTH");
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].version, 2);
    EXPECT_EQ(auth[0].get("system"), "pc1");
    EXPECT_EQ(auth[0].get("user"), "alice");
    // The host's log holds the outcome of its password comparison here, not the text sent.
    EXPECT_EQ(auth[0].get("password"), "match");
    EXPECT_EQ(auth[0].get("comment"), "Halcyra  Skerryvane 4.00  08/10/95 02:50");
    EXPECT_EQ(pcnfsd_login_v2("alice", "wrong"), ST_LOGIN_FAILED);
    // The refused login must also drop the three groups of the earlier one, or a later credential
    // would carry them.
    EXPECT_EQ(pcnfsd_identity().ngroups, 0);
    EXPECT_EQ(pcnfsd_login_v1("alice", "wrong"), ST_LOGIN_FAILED);
}

TEST_F(RpcPeer, UnregisteredVersion2FallsBackToVersion1) {
    HostConfig cfg = alice_config();
    cfg.pcnfsd_v2 = false;
    FakeHost host;
    ASSERT_TRUE(host.start(cfg)) << host.error();
    // rpcbind answers a GETPORT for the missing version with the port of
    // version 1, whose server then says PROG_MISMATCH; either way version 2
    // fails and the caller falls back.
    int v2 = pcnfsd_login_v2("alice", "secret");
    EXPECT_TRUE(v2 == ST_VERSION_MISMATCH || v2 == ST_NO_PORT) << v2;
    ASSERT_EQ(pcnfsd_login_v1("alice", "secret"), 0);
    EXPECT_EQ(pcnfsd_identity().uid, 1001u);
    EXPECT_EQ(pcnfsd_identity().gid, 100u);
    EXPECT_EQ(pcnfsd_identity().ngroups, 0);
    auto auth = host.calls("pcnfsd", "AUTH");
    // Only the version 1 login is logged as AUTH; the version 2 attempt never got as far as the
    // procedure.
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].version, 1);
    EXPECT_EQ(auth[0].get("user"), "alice");
}

TEST_F(RpcPeer, SilentVersion2EndsWith253ThenVersion1Answers) {
    HostConfig cfg = alice_config();
    cfg.pcnfsd_v2_silent = true;
    FakeHost host;
    ASSERT_TRUE(host.start(cfg)) << host.error();
    // Three receive time-outs of 2 s: the first one's dot comes well before
    // the deadline even when a loaded machine is slow to wake the call.
    set_rpc_timeout(6);
    // The client prints its waiting dots to standard output, so they are captured to prove that it
    // reported the wait.
    testing::internal::CaptureStdout();
    int rc = pcnfsd_login_v2("alice", "secret");
    std::string dots = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, -1);
    EXPECT_FALSE(dots.empty());
    ASSERT_EQ(pcnfsd_login_v1("alice", "secret"), 0);
    EXPECT_EQ(pcnfsd_identity().uid, 1001u);
}

TEST_F(RpcPeer, CredentialFromTheLoginGroups) {
    FakeHost host;
    ASSERT_TRUE(host.start(alice_config(16))) << host.error();
    // build_auth_unix takes the extra groups from the kept identity, so the login has to come
    // first.
    ASSERT_EQ(pcnfsd_login_v2("alice", "secret"), 0);
    ASSERT_EQ(pcnfsd_identity().ngroups, 16);

    sk::MNT_ENTRY e{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(build_auth_unix(e, 1001, 100, std::string(20, 'm').c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(e.mnt_ngroups.get(), 16);
    // Nine fixed 4-byte words make 36: flavour, length, stamp, name length, uid, gid, group count
    // and the two of the null verifier. The 20-character name needs no padding, and 16 groups take
    // 64, giving 120.
    EXPECT_EQ(e.mnt_cred_len.get(), 36 + 20 + 64);
    // The uid follows four words (flavour, length, stamp, name length) and the name: 16 + 20 = 36.
    EXPECT_EQ(e.mnt_uid_offset.get(), 16u + 20);
    const uint8_t stamp[4] = {0x56, 0x68, 0x87, 0x00};
    EXPECT_EQ(0, std::memcmp(e.mnt_cred + 8, stamp, 4));

    const std::string long_name(64, 'n');
    testing::internal::CaptureStdout();
    EXPECT_EQ(build_auth_unix(e, 1001, 100, long_name.c_str()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Local hostname (" + long_name + ")\nis too long to allow more than 8 additional groups\n");
    EXPECT_EQ(e.mnt_ngroups.get(), 8);
    // 36 fixed + 64 name + 8 groups of 4 bytes = 132.
    EXPECT_EQ(e.mnt_cred_len.get(), 132);
}

TEST_F(RpcPeer, FreeAllNamesMachineAndPathAndClearsThePortOnFailure) {
    FakeHost host;
    ASSERT_TRUE(host.start(alice_config())) << host.error();
    sk::MNT_ENTRY e{};
    // The address is already in network order in memory, so its bytes are copied without swapping.
    std::memcpy(e.mnt_addr.b, &kLoopback, 4);
    std::snprintf(e.dos.dir, sizeof e.dos.dir, "//127.0.0.1/export/home");
    EXPECT_EQ(build_auth_unix(e, 1001, 100, "pc1"), 0);
    RPC_CALL look;
    look.program = NLM_PROGRAM;
    look.version = NLM_VERSION;
    look.server = kLoopback;
    look.cred = e.mnt_cred;
    look.cred_len = e.mnt_cred_len.get();
    ASSERT_EQ(pmap_getport_udp(look), 0);
    EXPECT_EQ(look.port, host.port("nlm", "udp"));
    e.mnt_nlm_port.set(look.port);
    ASSERT_EQ(nlm_free_all(e), 0);
    auto calls = host.calls("nlm", "FREE_ALL");
    ASSERT_EQ(calls.size(), 1u);
    // The machine name is joined directly to the path, which has lost the host part and the slash
    // after it.
    EXPECT_EQ(calls[0].get("name"), "pc1export/home");
    EXPECT_EQ(calls[0].get("cred_machine"), "pc1");
    EXPECT_EQ(calls[0].get("state"), std::to_string(int32_t(0x25FFEF9C)));
    // With the host gone the next FREE_ALL must fail; the one-second time-out keeps that wait
    // short.
    host.stop();

    set_rpc_timeout(1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(nlm_free_all(e), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(e.mnt_nlm_port.get(), 0);
    EXPECT_EQ(nlm_free_all(e), 0);  // no lock manager: nothing sent
}

TEST_F(RpcPeer, TcpCallToTheFakeHost) {
    FakeHost host;
    ASSERT_TRUE(host.start(alice_config())) << host.error();
    RPC_CALL c;
    c.program = 100003;  // NFS version 2 NULL over TCP, port from the mapper
    c.version = 2;
    c.procedure = 0;
    c.msg_len = 24 + 16;
    c.server = kLoopback;
    c.cred = kNone;
    c.cred_len = 16;
    std::array<uint8_t, 64> send{};
    std::array<uint8_t, 256> reply{};
    // The port was left 0, so this also covers the TCP look-up through the mapper.
    ASSERT_EQ(rpc_call_tcp(c, send, reply), 0);
    EXPECT_EQ(c.port, host.port("nfs", "tcp"));
    EXPECT_EQ(c.results_len, 0u);
    EXPECT_TRUE(host.wait_for_calls("nfs", "NULL", 1));
}

// The raw responder's faults, each to the client's matching answer.
struct RawCall {
    RPC_CALL c;
    std::array<uint8_t, 64> send{};
    std::array<uint8_t, 256> reply{};
    std::string out;
    int udp(unsigned port) {
        c.program = 300003;
        c.version = 1;
        c.msg_len = 24 + 16;
        c.cred = kNone;
        c.cred_len = 16;
        c.server = kLoopback;
        // A port other than 0 skips the mapper, so the program number needs no registration.
        c.port = uint16_t(port);
        testing::internal::CaptureStdout();
        int rc = rpc_call_udp(c, send, reply);
        out = testing::internal::GetCapturedStdout();
        return rc;
    }
};

TEST_F(RpcPeer, RawResponderDropsTwoSends) {
    RawResponder raw;
    RawOptions o;
    o.mode = "drop";
    o.first = 2;
    ASSERT_TRUE(raw.start(o)) << raw.error();
    dos::reset_beep_count();
    RawCall k;
    ASSERT_EQ(k.udp(raw.udp_port()), 0);
    // One dot and one beep per resend: two lost sends, then the third is answered.
    EXPECT_EQ(k.out, "..");
    EXPECT_EQ(dos::beep_count(), 2u);
    EXPECT_EQ(raw.calls().size(), 3u);
}

TEST_F(RpcPeer, RawResponderStaleXidIsDroppedWithoutResend) {
    RawResponder raw;
    RawOptions o;
    o.mode = "stale-xid";
    ASSERT_TRUE(raw.start(o)) << raw.error();
    RawCall k;
    ASSERT_EQ(k.udp(raw.udp_port()), 0);
    EXPECT_EQ(k.out, "");
    // A reply with a foreign transaction id is thrown away and the client keeps waiting, so the
    // responder sees a single call and no dot is printed.
    EXPECT_EQ(raw.calls().size(), 1u);
}

TEST_F(RpcPeer, RawResponderFaultsMapToStatusNumbers) {
    // rpc_check_reply starts with status 250 and changes it only for an accepted success (0) or an
    // authentication error (251). A version mismatch therefore returns 233 with status 250, and a
    // reply that ends too early keeps 250 as well.
    const struct { const char* mode; long value; int rc; uint16_t status; } cases[] = {
        {"verifier-length", 6, 0, 0},
        {"prog-mismatch", -1, ST_VERSION_MISMATCH, ST_NOT_ACCEPTED},
        {"denied-auth", -1, -1, ST_CRED_REJECTED},
        {"denied-rpc", -1, -1, ST_NOT_ACCEPTED},
        {"truncate", 8, -1, ST_NOT_ACCEPTED},
        {"truncate", 20, -1, ST_NOT_ACCEPTED},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.mode) + " " + std::to_string(k.value));
        RawResponder raw;
        RawOptions o;
        o.mode = k.mode;
        o.value = k.value;
        ASSERT_TRUE(raw.start(o)) << raw.error();
        RawCall call;
        EXPECT_EQ(call.udp(raw.udp_port()), k.rc);
        EXPECT_EQ(call.c.status, k.status);
        if (k.rc == 0) {
            // The 6 verifier bytes are padded to 8: five words before them (20), 8 for the
            // verifier and 4 for the accept state put the results at 32. Skipping only 6 would
            // misread the accept state.
            EXPECT_EQ(rpc_results_offset(), 32u);
        }
    }
}

}  // namespace
