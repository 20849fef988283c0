// The driver stand-in as an NFS client, in-process, against the fake NFS
// host through the real rpcbind: the Windows mount of request 3, searches,
// attributes and modes (requests 11 to 14), print capture, and what a
// silent or stopped server does to a request.
#include "driver_core.h"

#include "attr.h"
#include "driver_status.h"
#include "fake_host.h"
#include "nfs_client.h"
#include "printer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <set>
#include <thread>

using namespace sk;
using driver::DriverCore;
using driver::DriverRequest;
using driver::Transport;
using testservers::FakeHost;
using testservers::HostConfig;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

DriverRequest dos_request(uint8_t code, std::array<uint16_t, 4> words = {}) {
    DriverRequest r;
    r.transport = Transport::dos;
    r.code = code;
    r.dos_signature = API_SIGNATURE;
    r.words = words;
    return r;
}

uint16_t win_connect(DriverCore& core, const std::string& remote, uint8_t device) {
    ConnectParams p;
    p.type = CONNECT_DISK;
    p.has_device = true;
    p.device = device;
    p.uid = 1001;
    p.gid = 100;
    p.groups = {100, 200};
    p.user = "alice";
    p.remote = remote;
    DriverRequest r;
    r.transport = Transport::windows;
    r.code = API32_CONNECT;
    r.present[0] = true;
    r.buffers[0] = build_connect_request(p);
    return core.handle(r);
}

// SK_INFO with a drive time-out (fifths of a second) and a machine name.
void set_timeout(DriverCore& core, uint16_t fifths) {
    SK_INFO info = core.info();
    info.timeout.set(fifths);
    set_local_name(info, "pc1");
    DriverRequest r = dos_request(API32_SETSKINFO, {sizeof(SK_INFO), 0, 0, 0});
    r.buffers[0].assign(reinterpret_cast<uint8_t*>(&info), reinterpret_cast<uint8_t*>(&info) + sizeof info);
    ASSERT_EQ(core.handle(r), SK_OK);
}

struct Found {
    std::string path;
    std::string dos;
    ATTR_ENTRY attr{};
};

DriverRequest search_request(uint8_t code, const std::string& path, uint16_t drive_id) {
    DriverRequest r = dos_request(code, {static_cast<uint16_t>(path.size()), 28, 256, drive_id});
    for (int i = 0; i < 4; ++i) r.present[i] = true;
    r.buffers[0].assign(path.begin(), path.end());
    r.buffers[1].assign(28, 0);
    r.buffers[2].assign(256, 0);
    r.buffers[3].assign(SEARCH_RECORD_SIZE, 0);
    return r;
}

Found found_of(const DriverRequest& r) {
    Found f;
    f.path = reinterpret_cast<const char*>(r.buffers[2].data());
    f.dos.assign(reinterpret_cast<const char*>(r.buffers[3].data()) + 21, 11);
    std::memcpy(&f.attr, r.buffers[1].data(), sizeof f.attr);
    return f;
}

// Request 12 then requests 13 with the record the caller kept; the
// statuses that ended it in `end`.
std::vector<Found> search_all(DriverCore& core, const std::string& pattern_path, uint16_t drive_id, uint16_t& end) {
    std::vector<Found> out;
    DriverRequest r = search_request(API_FINDFIRST, pattern_path, drive_id);
    uint16_t st = core.handle(r);
    while (st == SK_OK && out.size() < 100) {
        out.push_back(found_of(r));
        DriverRequest next = search_request(API_FINDNEXT, pattern_path, drive_id);
        next.buffers[3] = r.buffers[3];  // the caller keeps the record
        r = next;
        st = core.handle(r);
    }
    end = st;
    return out;
}

uint16_t get_attr(DriverCore& core, const std::string& path, uint16_t drive_id, ATTR_ENTRY& a) {
    DriverRequest r = dos_request(API_GETATTR, {static_cast<uint16_t>(path.size()), 28, 0, drive_id});
    r.present[0] = r.present[1] = true;
    r.buffers[0].assign(path.begin(), path.end());
    r.buffers[1].assign(28, 0);
    const uint16_t st = core.handle(r);
    std::memcpy(&a, r.buffers[1].data(), sizeof a);
    return st;
}

uint16_t set_mode(DriverCore& core, const std::string& path, uint16_t drive_id, uint16_t mode) {
    DriverRequest r = dos_request(API_SETMODE, {static_cast<uint16_t>(path.size()), drive_id, mode, 0});
    r.present[0] = true;
    r.buffers[0].assign(path.begin(), path.end());
    return core.handle(r);
}

class DriverNfs : public ::testing::Test {
protected:
    DriverNfs() {
        root_ = testservers::make_server_dir("driver-nfs");
        exported_ = root_ + "/export";
        fs::create_directories(exported_);
    }
    ~DriverNfs() override { fs::remove_all(root_); }

    HostConfig config() {
        HostConfig cfg;
        cfg.users.push_back({"alice", "secret", 1001, 100, {100, 200}, "/home/alice"});
        cfg.exports.push_back({"/export", exported_, {}});
        return cfg;
    }
    void write(const std::string& rel, const std::string& text, mode_t mode = 0644) {
        std::ofstream(exported_ + "/" + rel) << text;
        ASSERT_EQ(::chmod((exported_ + "/" + rel).c_str(), mode), 0);
    }

    std::string root_, exported_;
    FakeHost host_;
};

TEST_F(DriverNfs, WindowsConnectMountsThroughThePortMapperAndRefusesWhatIsNotExported) {
    ASSERT_TRUE(host_.start(config())) << host_.error();
    DriverCore core;
    set_timeout(core, 10);
    ASSERT_EQ(win_connect(core, "\\\\127.0.0.1\\export", 5), SK_OK);
    const MNT_ENTRY e = core.entry(0);
    EXPECT_EQ(field_text(e.mnt_dir), "//127.0.0.1/export");
    EXPECT_EQ(e.mnt_nfs_port.get(), host_.port("nfs", "udp"));
    EXPECT_EQ(e.mnt_mount_port.get(), host_.port("mount", "udp"));
    EXPECT_EQ(e.mnt_max_transfer.get(), 8192);
    EXPECT_EQ(e.mnt_read_size.get(), 8192);
    EXPECT_EQ(e.mnt_aux_size.get(), 1024);
    EXPECT_GE(e.mnt_rtt.get(), 1);
    struct stat st{};
    ASSERT_EQ(::stat(exported_.c_str(), &st), 0);
    EXPECT_EQ(e.mnt_root_attr.mode.get(), static_cast<uint16_t>(st.st_mode));
    EXPECT_EQ(std::memcmp(e.mnt_root_fh, "SKFH", 4), 0);

    const auto mnt = host_.calls("mount", "MNT");
    ASSERT_EQ(mnt.size(), 1u);
    EXPECT_EQ(mnt[0].get("path"), "/export");
    EXPECT_EQ(mnt[0].get("cred_machine"), "pc1");
    EXPECT_EQ(mnt[0].get("cred_uid"), "1001");
    EXPECT_EQ(mnt[0].get("cred_gids"), "100,200");
    EXPECT_EQ(host_.calls("nfs", "STATFS").size(), 1u);
    EXPECT_EQ(host_.calls("nfs", "GETATTR").size(), 1u);

    // Not exported: the connection fails and takes no entry.
    EXPECT_EQ(win_connect(core, "\\\\127.0.0.1\\nosuch", 6), driver::ST_BAD_NET_NAME);
    EXPECT_EQ(core.info().drives_in_use.get(), 1);
}

TEST_F(DriverNfs, WindowsConnectRefusedOrUnansweredFailsWithTheStatusTheProviderMaps) {
    HostConfig cfg = config();
    cfg.statuses.push_back({"mount", 1, "MNT", 13});
    ASSERT_TRUE(host_.start(cfg)) << host_.error();
    DriverCore core;
    set_timeout(core, 10);  // 2 seconds
    EXPECT_EQ(win_connect(core, "\\\\127.0.0.1\\export", 5), driver::ST_ACCESS_DENIED);

    // A host that hangs: bounded by the time-out, and nothing is kept.
    ASSERT_EQ(::kill(host_.pid(), SIGSTOP), 0);
    const auto t0 = Clock::now();
    EXPECT_EQ(win_connect(core, "\\\\127.0.0.1\\export", 5), driver::ST_BAD_NET_PATH);
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(15));
    ::kill(host_.pid(), SIGCONT);
    EXPECT_EQ(core.info().drives_in_use.get(), 0);
}

TEST_F(DriverNfs, SearchReturnsEveryEntryOnceWithAliasesAndAttributes) {
    write("short.txt", "hello");
    write("A Long File Name.text", "long");
    write("MixedCase.C", "int x;");
    write("suid", "#!/bin/sh\n", 04755);
    fs::create_directory(exported_ + "/sub");
    ASSERT_EQ(::symlink("short.txt", (exported_ + "/link").c_str()), 0);
    ASSERT_TRUE(host_.start(config())) << host_.error();
    DriverCore core;
    set_timeout(core, 25);
    ASSERT_EQ(win_connect(core, "\\\\127.0.0.1\\export", 5), SK_OK);
    const uint32_t space_before = core.info().map_space.get();

    uint16_t end = 0;
    const std::vector<Found> all = search_all(core, "/????????.???", 1, end);
    EXPECT_EQ(end, driver::SK_NO_MORE);
    std::map<std::string, Found> by_path;
    for (const Found& f : all) EXPECT_TRUE(by_path.emplace(f.path, f).second) << "twice: " << f.path;
    EXPECT_EQ(by_path.size(), 6u);  // no "." or ".." at the root
    ASSERT_TRUE(by_path.count("/short.txt"));
    EXPECT_EQ(by_path["/short.txt"].dos, "SHORT   TXT");
    EXPECT_EQ(by_path["/short.txt"].attr.mode.get(), 0100644);
    EXPECT_EQ(by_path["/short.txt"].attr.size.get(), 5u);
    EXPECT_EQ(by_path["/short.txt"].attr.uid.get(), ::getuid());
    struct stat st{};
    ASSERT_EQ(::stat((exported_ + "/short.txt").c_str(), &st), 0);
    EXPECT_EQ(by_path["/short.txt"].attr.mtime.get(), static_cast<uint32_t>(st.st_mtime));
    EXPECT_EQ(by_path["/A Long File Name.text"].dos, "ALONG~00TEX");
    EXPECT_EQ(by_path["/MixedCase.C"].dos, "MIXED~00C  ");  // upper-case letters on a lower-case drive
    EXPECT_EQ(by_path["/sub"].dos, "SUB        ");
    EXPECT_EQ(by_path["/sub"].attr.mode.get() & ATTR_TYPE_MASK, ATTR_DIRECTORY);
    EXPECT_EQ(by_path["/link"].attr.mode.get() & ATTR_TYPE_MASK, ATTR_SYMLINK);
    EXPECT_EQ(by_path["/suid"].attr.mode.get(), 0104755);  // set-user-id, which the tools show as hidden
    // The aliases are mappings of the drive, charged to the mapping space.
    EXPECT_EQ(core.info().map_space.get(),
              space_before - (std::string("A Long File Name.text").size() + 12) - (std::string("MixedCase.C").size() + 12));

    // A second search shows the same aliases and charges nothing more.
    uint16_t end2 = 0;
    const auto again = search_all(core, "/*.*", 1, end2);
    EXPECT_EQ(again.size(), 6u);
    EXPECT_EQ(core.info().map_space.get(),
              space_before - (std::string("A Long File Name.text").size() + 12) - (std::string("MixedCase.C").size() + 12));

    // A pattern, a subdirectory (with . and ..), an alias in a path.
    const auto txt = search_all(core, "/*.TXT", 1, end2);
    ASSERT_EQ(txt.size(), 1u);
    EXPECT_EQ(txt[0].path, "/short.txt");
    const auto sub = search_all(core, "/sub/????????.???", 1, end2);
    ASSERT_EQ(sub.size(), 2u);
    EXPECT_EQ(sub[0].dos, ".          ");
    EXPECT_EQ(sub[1].dos, "..         ");
    ATTR_ENTRY a{};
    ASSERT_EQ(get_attr(core, "/along~00.tex", 1, a), SK_OK);
    EXPECT_EQ(a.size.get(), 4u);
    EXPECT_EQ(get_attr(core, "/nosuch", 1, a), driver::SK_NOT_FOUND);
    EXPECT_EQ(get_attr(core, "/nodir/x", 1, a), driver::SK_PATH_NOT_FOUND);
    DriverRequest none = search_request(API_FINDFIRST, "/*.XYZ", 1);
    EXPECT_EQ(core.handle(none), driver::SK_NO_MATCH);
    DriverRequest nodir = search_request(API_FINDFIRST, "/nodir/*.*", 1);
    EXPECT_EQ(core.handle(nodir), driver::SK_PATH_NOT_FOUND);
    // A record that is none of ours.
    DriverRequest foreign = search_request(API_FINDNEXT, "/*.*", 1);
    EXPECT_EQ(core.handle(foreign), driver::SK_NOT_PERMITTED);
}

TEST_F(DriverNfs, SetModeShowsUpOnTheHostAndAStaleHandleIsSaid) {
    write("file.txt", "x", 0644);
    // At a fixed NFS port, so that the host comes back where the entry points.
    ASSERT_TRUE(host_.start_at_free_port(config(), &HostConfig::nfs_port)) << host_.error();
    HostConfig again = config();
    again.nfs_port = static_cast<uint16_t>(host_.port("nfs", "udp"));
    DriverCore core;
    set_timeout(core, 25);
    ASSERT_EQ(win_connect(core, "\\\\127.0.0.1\\export", 5), SK_OK);
    ASSERT_EQ(set_mode(core, "/file.txt", 1, 04710), SK_OK);
    struct stat st{};
    ASSERT_EQ(::stat((exported_ + "/file.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 04710u);
    const auto setattr = host_.calls("nfs", "SETATTR");
    ASSERT_EQ(setattr.size(), 1u);
    EXPECT_EQ(setattr[0].get("mode"), "4710");
    EXPECT_EQ(setattr[0].get("cred_uid"), "1001");
    EXPECT_EQ(set_mode(core, "/gone.txt", 1, 0644), driver::SK_NOT_FOUND);
    EXPECT_EQ(set_mode(core, "/file.txt", 9, 0644), SK_NOT_REDIRECTED);

    // The host forgot its handles (a restart): the drive's handle is stale.
    host_.stop();
    ASSERT_TRUE(host_.start(again)) << host_.error();
    EXPECT_EQ(set_mode(core, "/file.txt", 1, 0600), driver::SK_STALE);
}

// What the server answers a SETATTR with becomes the status the mode
// tools tell apart.
TEST_F(DriverNfs, RefusedModesGiveTheStatusesTheModeToolsExpect) {
    write("file.txt", "x");
    const struct {
        long nfs;
        uint16_t status;
    } cases[] = {{1, driver::SK_NOT_PERMITTED}, {13, driver::SK_ACCESS}, {30, driver::SK_READ_ONLY},
                 {70, driver::SK_STALE}, {5, driver::SK_NET_FAILED}};
    for (const auto& c : cases) {
        HostConfig cfg = config();
        cfg.statuses.push_back({"nfs", 2, "SETATTR", c.nfs});
        FakeHost host;
        ASSERT_TRUE(host.start(cfg)) << host.error();
        DriverCore core;
        set_timeout(core, 25);
        ASSERT_EQ(win_connect(core, "\\\\127.0.0.1\\export", 5), SK_OK);
        EXPECT_EQ(set_mode(core, "/file.txt", 1, 0600), c.status) << "NFS status " << c.nfs;
    }
}

// The server stops answering in the middle of a search: the next request
// fails within the time-out, and another caller's requests are answered
// while it waits.
TEST_F(DriverNfs, ASilentServerFailsTheSearchWithinTheTimeoutAndOthersAreServedMeanwhile) {
    for (int i = 0; i < 5; ++i) write("f" + std::to_string(i) + ".txt", "x");
    ASSERT_TRUE(host_.start(config())) << host_.error();
    DriverCore core;
    set_timeout(core, 10);  // 2 seconds
    ASSERT_EQ(win_connect(core, "\\\\127.0.0.1\\export", 5), SK_OK);
    DriverRequest r = search_request(API_FINDFIRST, "/????????.???", 1);
    ASSERT_EQ(core.handle(r), SK_OK);

    ASSERT_EQ(::kill(host_.pid(), SIGSTOP), 0);
    DriverRequest next = search_request(API_FINDNEXT, "/????????.???", 1);
    next.buffers[3] = r.buffers[3];
    const auto t0 = Clock::now();
    auto pending = std::async(std::launch::async, [&] { return core.handle(next); });
    // Meanwhile: SK_INFO, as often as the search waits.
    int served = 0;
    while (pending.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        DriverRequest info = dos_request(API32_GETSKINFO, {sizeof(SK_INFO), 0, 0, 0});
        info.buffers[0].assign(sizeof(SK_INFO), 0);
        const auto q0 = Clock::now();
        ASSERT_EQ(core.handle(info), SK_OK);
        EXPECT_LT(Clock::now() - q0, std::chrono::seconds(1));
        ++served;
    }
    EXPECT_EQ(pending.get(), driver::SK_NET_FAILED);
    const auto took = Clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(1500));
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_GT(served, 5);
    ::kill(host_.pid(), SIGCONT);
    // The server back (once it has worked off what queued up while it
    // stood still, which takes a loaded machine a while): the same record
    // goes on, since a failed request leaves it as it was.
    uint16_t again = driver::SK_NET_FAILED;
    for (int i = 0; i < 10 && again == driver::SK_NET_FAILED; ++i) {
        next = search_request(API_FINDNEXT, "/????????.???", 1);
        next.buffers[3] = r.buffers[3];
        again = core.handle(next);
    }
    EXPECT_EQ(again, SK_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(next.buffers[2].data())), "/f1.txt");

    // Stopped for good: an answer of failure, no hang.
    host_.stop();
    DriverRequest after = search_request(API_FINDFIRST, "/????????.???", 1);
    const auto t1 = Clock::now();
    EXPECT_EQ(core.handle(after), driver::SK_NET_FAILED);
    EXPECT_LT(Clock::now() - t1, std::chrono::seconds(10));
}

}  // namespace
