// The driver's NFS version 2 client against the fake NFS host, over UDP and
// TCP: every procedure it calls, and the host's handles (good for its life,
// stale when forged or when the file was replaced, never leaving an export).
#include "nfs_client.h"

#include "fake_host.h"
#include "raw_responder.h"
#include "mount.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace driver::nfs;
using testservers::FakeHost;
using testservers::HostConfig;
namespace fs = std::filesystem;

namespace {

class NfsClientPeer : public ::testing::TestWithParam<bool> {
protected:
    NfsClientPeer() {
        root_ = testservers::make_server_dir("nfs-client");
        fs::create_directories(root_ + "/export/sub");
        std::ofstream(root_ + "/secret") << "outside the export";
    }
    ~NfsClientPeer() override { fs::remove_all(root_); }

    RpcTarget target(const char* program) {
        RpcTarget t;
        t.addr = 0x7F000001;
        t.tcp = GetParam();
        t.port = static_cast<uint16_t>(host_.port(program, t.tcp ? "tcp" : "udp"));
        uint8_t cred[sk::MNT_CRED_SIZE] = {};
        const uint32_t groups[] = {100};
        const sk::AuthUnixResult a = sk::write_auth_unix(cred, 4242, "pc7", 1001, 100, groups);
        t.cred.assign(cred, cred + a.cred_len);
        t.timeout_ms = 5000;
        return t;
    }

    std::string root_;
    FakeHost host_;
};

TEST_P(NfsClientPeer, EveryProcedureOnTheExportsFiles) {
    HostConfig cfg;
    cfg.exports.push_back({"/export", root_ + "/export", {}});
    ASSERT_TRUE(host_.start(cfg)) << host_.error();
    FhStatus fhs;
    ASSERT_EQ(mount_mnt(target("mount"), "/export", fhs), RPC_SUCCESS);
    ASSERT_EQ(fhs.status, 0u);
    const NfsClient nfs(target("nfs"));

    CreateArgs c;
    c.where.dir = fhs.fh;
    c.where.name = "a.txt";
    c.attributes.mode = 0640;
    DirOpRes made;
    ASSERT_EQ(nfs.create(c, made), RPC_SUCCESS);
    ASSERT_EQ(made.status, NFS_OK);
    EXPECT_EQ(made.attributes.type, NFREG);
    EXPECT_EQ(made.attributes.mode & 0777, 0640u);
    const std::string text = "hello, server";
    WriteArgs w{made.file, 0, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())};
    AttrStat wrote;
    ASSERT_EQ(nfs.write(w, wrote), RPC_SUCCESS);
    ASSERT_EQ(wrote.status, NFS_OK);
    EXPECT_EQ(wrote.attributes.size, text.size());
    ReadRes back;
    ASSERT_EQ(nfs.read({made.file, 7, 100}, back), RPC_SUCCESS);
    ASSERT_EQ(back.status, NFS_OK);
    EXPECT_EQ(std::string(back.data.begin(), back.data.end()), "server");
    // The credential went as the entry holds it.
    const auto created = host_.calls("nfs", "CREATE");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].get("cred_machine"), "pc7");
    EXPECT_EQ(created[0].get("cred_uid"), "1001");
    EXPECT_EQ(created[0].get("cred_gids"), "100");

    // READDIR with a small count: several calls, each entry once, by cookie.
    std::multiset<std::string> names;
    uint32_t cookie = 0;
    for (int calls = 0; calls < 20; ++calls) {
        ReaddirRes r;
        ASSERT_EQ(nfs.readdir({fhs.fh, cookie, 40}, r), RPC_SUCCESS);
        ASSERT_EQ(r.status, NFS_OK);
        for (const DirEntry& e : r.entries) names.insert(e.name);
        if (r.eof) break;
        ASSERT_FALSE(r.entries.empty());
        cookie = r.entries.back().cookie;
    }
    EXPECT_EQ(names, (std::multiset<std::string>{".", "..", "a.txt", "sub"}));

    // ".." of the root is the root; a name with '/' reaches nothing.
    DirOpRes up, root_again;
    ASSERT_EQ(nfs.lookup(fhs.fh, "..", up), RPC_SUCCESS);
    ASSERT_EQ(up.status, NFS_OK);
    AttrStat root_attr;
    ASSERT_EQ(nfs.getattr(fhs.fh, root_attr), RPC_SUCCESS);
    EXPECT_EQ(up.attributes.fileid, root_attr.attributes.fileid);
    DirOpRes escape;
    ASSERT_EQ(nfs.lookup(fhs.fh, "../secret", escape), RPC_SUCCESS);
    EXPECT_EQ(escape.status, NFSERR_NOENT);
    DirOpRes dotdot_secret;
    ASSERT_EQ(nfs.lookup(up.file, "secret", dotdot_secret), RPC_SUCCESS);
    EXPECT_EQ(dotdot_secret.status, NFSERR_NOENT);

    // A mode through SETATTR; REMOVE; the removed file's handle is stale.
    SattrArgs s;
    s.file = made.file;
    s.attributes.mode = 0604;
    AttrStat set;
    ASSERT_EQ(nfs.setattr(s, set), RPC_SUCCESS);
    EXPECT_EQ(set.attributes.mode & 07777, 0604u);
    StatusRes removed;
    ASSERT_EQ(nfs.remove(fhs.fh, "a.txt", removed), RPC_SUCCESS);
    EXPECT_EQ(removed.status, NFS_OK);
    EXPECT_FALSE(fs::exists(root_ + "/export/a.txt"));
    AttrStat gone;
    ASSERT_EQ(nfs.getattr(made.file, gone), RPC_SUCCESS);
    EXPECT_EQ(gone.status, NFSERR_STALE);
    StatusRes dir;
    ASSERT_EQ(nfs.remove(fhs.fh, "sub", dir), RPC_SUCCESS);
    EXPECT_EQ(dir.status, NFSERR_ISDIR);

    // A handle the host never gave out.
    FileHandle forged = fhs.fh;
    forged[23] = 99;  // node 99
    AttrStat stale;
    ASSERT_EQ(nfs.getattr(forged, stale), RPC_SUCCESS);
    EXPECT_EQ(stale.status, NFSERR_STALE);
}

// A server that never answers: each call ends at its time-out, and the calls
// of one request together end at the request's budget.
TEST(NfsCallBudget, SilentServerCallsEndAtTheTimeoutOrTheBudget) {
    testservers::RawResponder raw;
    testservers::RawOptions o;
    o.mode = "drop";
    o.first = 1000000;  // never an answer
    ASSERT_TRUE(raw.start(o)) << raw.error();
    RpcTarget t;
    t.addr = 0x7F000001;
    t.port = static_cast<uint16_t>(raw.udp_port());
    t.timeout_ms = 1500;
    const NfsClient nfs(t);
    FileHandle fh{};
    AttrStat a;
    using Clock = std::chrono::steady_clock;
    auto t0 = Clock::now();
    EXPECT_EQ(nfs.getattr(fh, a), RPC_TIMEDOUT);
    auto took = Clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(1400));
    EXPECT_LT(took, std::chrono::seconds(8));

    t0 = Clock::now();
    {
        const CallBudget budget(2000);
        EXPECT_EQ(nfs.getattr(fh, a), RPC_TIMEDOUT);  // 1.5 s of the 2
        EXPECT_EQ(nfs.getattr(fh, a), RPC_TIMEDOUT);  // the half second left
        EXPECT_EQ(nfs.getattr(fh, a), RPC_TIMEDOUT);  // nothing left: at once
    }
    took = Clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(1900));
    EXPECT_LT(took, std::chrono::seconds(8));
    EXPECT_EQ(bounded_timeout_ms(0, 0), RPC_TIMEOUT_MIN_MS);
    EXPECT_EQ(bounded_timeout_ms(10, 50), 2000);
    EXPECT_EQ(bounded_timeout_ms(0, 50), 10000);
    EXPECT_EQ(bounded_timeout_ms(65000, 0), RPC_TIMEOUT_MAX_MS);
}

INSTANTIATE_TEST_SUITE_P(Transports, NfsClientPeer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("Tcp") : std::string("Udp"); });

}  // namespace
