// SKUMNT, SKUTIL and SKCONFIG on drives that skmnt mounted from the fake
// NFS host (through the real rpcbind), as a user runs them: the built
// programs as children of this test, which plays the rest of the PC.
//
// One rpcbind serves the whole test network, so only one host at a time
// can be the one it names: a host started later takes the registrations
// over, and the calls that go through the port mapper (UMNT) reach the
// host registered last. The lock manager's FREE_ALL goes to the port each
// drive keeps, so it reaches the host that mounted the drive.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "dos_files.h"
#include "fake_host.h"
#include "raw_responder.h"
#include "printer.h"
#include "printer_slots.h"
#include "redirector_test_support.h"
#include "unmount_helpers.h"

namespace fs = std::filesystem;
using testservers::CallRecord;
using testservers::FakeHost;
using testservers::HostConfig;
using tooltest::in_order;
using tooltest::message_numbers;
using tooltest::without_numbers;
using Clock = std::chrono::steady_clock;

namespace {

constexpr uid_t kUid = 1001;
constexpr gid_t kGid = 100;

std::vector<std::string> values(const std::vector<CallRecord>& calls, const std::string& key, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < calls.size(); ++i) out.push_back(calls[i].get(key));
    return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

class RedirectorTools : public tooltest::ToolPc {
protected:
    RedirectorTools() {
        ::unsetenv("SKDEBUG");
        ini_ = (m_.dir() / "morav.ini").string();
        ::setenv("MORAV", ini_.c_str(), 1);
        ini_text_ = "[morav general]\nhost-name = pc1\n";
    }

    // A host of the user alice with exports of its own directories.
    HostConfig host_config(const std::vector<std::string>& exports) {
        HostConfig cfg;
        cfg.users.push_back({"alice", "secret", kUid, kGid, {kGid, 200}, "/home/alice"});
        for (const std::string& path : exports) {
            const fs::path dir = m_.dir() / ("host" + path);
            fs::create_directories(dir);
            cfg.exports.push_back({path, dir.string(), {}});
        }
        return cfg;
    }

    // The mount name's section: the host's export as a drive.
    void section(const std::string& name, const FakeHost& host, const std::string& path, char drive,
                 const std::string& more = "") {
        const std::string timeout = more.find("timeout") == std::string::npos ? "timeout = 2\n" : "";
        ini_text_ += "[morav skerry " + name + "]\nhost = 127.0.0.1\npath = " + path + "\ndrive = " +
                     std::string(1, drive) + "\nuser = alice secret\n" + timeout + "nfs-port = " +
                     std::to_string(host.port("nfs", "udp")) + "\n" + more;
        std::ofstream(ini_) << ini_text_;
    }

    void skmnt(const std::vector<std::string>& args) {
        const tooltest::Run r = run("skmnt", args);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }

    // Ends in a line break: the catalogue's texts stand between the values.
    tooltest::Run debug_run(const std::string& program, const std::vector<std::string>& args,
                            const std::string& input = "") {
        ::setenv("SKDEBUG", "1", 1);
        tooltest::Run r = run(program, args, input);
        ::unsetenv("SKDEBUG");
        return r;
    }

    std::string ini_, ini_text_;
};

TEST_F(RedirectorTools, UnmountAllRemovesEveryDriveAndNamesTheServerThatIsGone) {
    // G: from a host that is stopped before the unmount (and before the
    // second host can register); E: and F: from a host that stays.
    // Locking on for every drive.
    sk::SK_INFO info = tooltest::info_now();
    info.flags.set(sk::SKF_LOCKING);
    ASSERT_EQ(sk_set_info(info), 0);
    // Its lock manager at a port of its own, which no later host takes.
    FakeHost gone, live;
    HostConfig other = host_config({"/other"});
    other.nlm_port = testservers::pick_free_port();
    ASSERT_TRUE(gone.start_at_free_port(other, &HostConfig::nfs_port)) << gone.error();
    section("other", gone, "/other", 'G');
    skmnt({"other"});
    ASSERT_TRUE(gone.stop());
    ASSERT_TRUE(live.start_at_free_port(host_config({"/export", "/export2"}), &HostConfig::nfs_port)) << live.error();
    section("docs", live, "/export", 'E');
    section("work", live, "/export2", 'F');
    skmnt({"docs"});
    skmnt({"work"});
    for (char d : {'e', 'f', 'g'}) {
        const sk::MNT_ENTRY e = tooltest::held(d);
        EXPECT_TRUE(e.mnt_state & sk::MNT_LOCKING) << d;
        EXPECT_NE(e.mnt_nlm_port.get(), 0) << d;
    }
    const size_t free_all_before = live.calls("nlm", "FREE_ALL").size();
    const size_t umnt_before = live.calls("mount", "UMNT").size();

    const tooltest::Run r = debug_run("skumnt", {"-a"});
    EXPECT_EQ(r.status, 0) << r.out;
    for (char d : {'e', 'f', 'g'}) EXPECT_TRUE(tooltest::held_bytes(d).empty()) << d;
    const std::vector<int> n = message_numbers(r.out);
    EXPECT_TRUE(in_order(n, {427, 428, 429, 430, 431, 427, 428, 429, 430, 431, 427, 428, 429, 437, 438, 430, 431}))
        << r.out;
    EXPECT_EQ(std::count(n.begin(), n.end(), 437), 1) << r.out;  // G:'s server only
    const std::string text = without_numbers(r.out);
    EXPECT_NE(text.find("Unmounting other from drive G:\nThe server 127.0.0.1 did not take"), std::string::npos)
        << text;

    ASSERT_TRUE(live.wait_for_calls("nlm", "FREE_ALL", free_all_before + 2));
    const auto names = values(live.calls("nlm", "FREE_ALL"), "name", free_all_before);
    EXPECT_TRUE(has(names, "pc1export")) << ::testing::PrintToString(names);
    EXPECT_TRUE(has(names, "pc1export2")) << ::testing::PrintToString(names);
    EXPECT_EQ(names.size(), 2u);
    const auto paths = values(live.calls("mount", "UMNT"), "path", umnt_before);
    EXPECT_TRUE(has(paths, "/export")) << ::testing::PrintToString(paths);
    EXPECT_TRUE(has(paths, "/export2")) << ::testing::PrintToString(paths);
}

// A lock manager that takes calls and never answers: the unmount waits the
// client's time-out for it, names the server, and the drive still goes.
TEST_F(RedirectorTools, ASilentLockManagerCostsTheTimeOutAndKeepsNoDrive) {
    sk::SK_INFO info = tooltest::info_now();
    info.rpc_timeout.set(5);  // one second for the DOS tools' own calls
    ASSERT_EQ(sk_set_info(info), 0);
    FakeHost host;
    ASSERT_TRUE(host.start_at_free_port(host_config({"/export"}), &HostConfig::nfs_port)) << host.error();
    section("docs", host, "/export", 'E');
    skmnt({"docs"});
    // The drive's lock manager stops answering.
    testservers::RawOptions silent;
    silent.mode = "drop";
    silent.first = 1000;
    silent.tcp = false;
    testservers::RawResponder locks;
    ASSERT_TRUE(locks.start(silent)) << locks.error();
    sk::MNT_ENTRY e = tooltest::held('e');
    e.mnt_nlm_port.set(static_cast<uint16_t>(locks.udp_port()));
    ASSERT_EQ(sk_set_mnt_entry("e:", e), 0);
    const size_t umnt_before = host.calls("mount", "UMNT").size();
    const size_t free_all_before = locks.calls().size();

    const auto start = Clock::now();
    const tooltest::Run r = debug_run("skumnt", {"e:"});
    const auto took = Clock::now() - start;
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{427, 428, 429, 437, 438, 418, 419})) << r.out;
    EXPECT_TRUE(tooltest::held_bytes('e').empty());
    EXPECT_GE(took, std::chrono::milliseconds(900));  // it waited for the answer
    EXPECT_LT(took, std::chrono::seconds(20));
    EXPECT_GT(locks.calls().size(), free_all_before);  // FREE_ALL reached it
    ASSERT_TRUE(host.wait_for_calls("mount", "UMNT", umnt_before + 1));
    EXPECT_EQ(host.calls("mount", "UMNT").back().get("path"), "/export");
}

TEST_F(RedirectorTools, UnloadWaitsForACapturedJobThenReleasesTheSpoolMountAndUnloads) {
    FakeHost host;
    HostConfig cfg = host_config({"/export", "/spool"});
    cfg.spool_path = "/spool";
    cfg.spool_local_dir = (m_.dir() / "host/spool").string();
    cfg.printers.push_back({"laser", "lp0", "", "", true, false});
    ASSERT_TRUE(host.start_at_free_port(cfg, &HostConfig::nfs_port)) << host.error();
    section("docs", host, "/export", 'E');
    ini_text_ += "[morav skerry]\nnfs-port = " + std::to_string(host.port("nfs", "udp")) + "\n";
    std::ofstream(ini_) << ini_text_;
    skmnt({"docs"});
    // As the print tool sets LPT2 up: the spool directory mounted as the
    // slot's hidden drive, its NFS data copied into the slot's record.
    skmnt({"p2", "127.0.0.1", "/spool", "dme2", "user", "alice", "secret"});
    sk::MNT_ENTRY spool{};
    ASSERT_EQ(sk_get_spool_entry(2, spool), 0);
    sk::PRINTER_ENTRY p{};
    p.prn_header.set(sk::PRN_HEADER);
    sk::set_field_text(p.prn_name, "p2");
    sk::set_field_text(p.prn_host, "127.0.0.1");
    sk::set_field_text(p.prn_client, "pc1");
    sk::set_field_text(p.prn_spool_file, "default2");
    sk::set_field_text(p.prn_printer, "laser");
    sk::set_field_text(p.prn_user, "alice");
    p.prn_device = 2;
    std::memcpy(p.prn_fhandle, spool.mnt_root_fh, sk::MNT_FH_SIZE);
    p.prn_fattr = spool.mnt_root_attr;
    std::memcpy(p.path, spool.dos.dir, sizeof p.path);
    p.wr_size.set(spool.mnt_write_size.get());
    p.nfsport.set(spool.mnt_nfs_port.get());
    p.lockport.set(spool.mnt_nlm_port.get());
    p.ipaddr = spool.mnt_addr;
    p.auth_size = spool.mnt_cred_len;
    std::memcpy(p.prn_auth, spool.mnt_cred, spool.mnt_cred_len.get());
    p.prn_when = sk::PRNW_EOF;
    p.prn_state = sk::PRNS_SET_UP | sk::PRNS_PCNFSD_V2 | sk::PRNS_SPOOL_MOUNTED;
    ASSERT_EQ(sk_set_printer(2, p), 0);

    // A DOS program is printing to LPT2.
    int h = -1;
    ASSERT_EQ(dos::open("LPT2:", dos::open_write | dos::open_text, h), 0);
    const std::string text = "a line of the report\n";
    size_t put = 0;
    ASSERT_EQ(dos::write(h, text.data(), text.size(), put), 0);
    sk::PRINTER_ENTRY now{};
    ASSERT_EQ(sk_get_printer(2, now), 0);
    ASSERT_TRUE(now.prn_state & sk::PRNS_CAPTURING);

    tooltest::Run r = debug_run("skumnt", {"-u"});
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{5567}));
    EXPECT_FALSE(tooltest::held_bytes('e').empty());
    ASSERT_EQ(sk_get_printer(2, now), 0);
    EXPECT_TRUE(now.prn_state & sk::PRNS_SPOOL_MOUNTED);
    EXPECT_EQ(driver::run_pcdrv({"status"}), 0);

    // The job ends when the program closes the device.
    ASSERT_EQ(dos::close(h), 0);
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < end && sk_get_printer(2, now) == 0 && (now.prn_state & sk::PRNS_CAPTURING))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_FALSE(now.prn_state & sk::PRNS_CAPTURING);
    const size_t umnt_before = host.calls("mount", "UMNT").size();

    r = debug_run("skumnt", {"-u"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(message_numbers(r.out), {439, 440, 441, 442, 427, 428, 429, 430, 431, 414})) << r.out;
    EXPECT_NE(without_numbers(r.out).find("Printer redirection of LPT2 cancelled"), std::string::npos) << r.out;
    EXPECT_EQ(driver::run_pcdrv({"status"}), 1);  // the redirector is gone
    ASSERT_TRUE(host.wait_for_calls("mount", "UMNT", umnt_before + 2));
    const auto paths = values(host.calls("mount", "UMNT"), "path", umnt_before);
    EXPECT_TRUE(has(paths, "/spool")) << ::testing::PrintToString(paths);
    EXPECT_TRUE(has(paths, "/export")) << ::testing::PrintToString(paths);
}

TEST_F(RedirectorTools, SkutilShowsMountedDrivesAndSwitchesLocking) {
    FakeHost host;
    ASSERT_TRUE(host.start_at_free_port(host_config({"/export"}), &HostConfig::nfs_port)) << host.error();
    section("docs", host, "/export", 'E',
            "sym-link = yes\nhide-dotfiles = yes\nlock = yes\nread-size = 800\nstream = 2\ntimeout = 7\n");
    ini_text_ += "[morav skerry]\nmapping = verylongname.c\n";
    std::ofstream(ini_) << ini_text_;
    skmnt({"docs"});

    tooltest::Run r = debug_run("skutil", {"-f", "e:"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out),
              (std::vector<int>{4837, 4520, 4521, 4522, 4523, 4524, 4525, 4539, 4540, 4541, 4542, 4671, 4672, 4673,
                                4843, 4862, 4528, 4529, 4543, 4544, 4546, 4573, 4838, 4532, 4533, 4534, 4535, 4575,
                                4576, 4537, 4538, 4552, 4553}));
    std::string text = without_numbers(r.out);
    for (const char* v : {"Mount name:           docs\n", "Drive:                E:\n", "/127.0.0.1/export\n",
                          "User id:              1001 \n", "Group id:             100  \n", "(2): 100 200\n",
                          "Read size:            800    stream 2\n", "7     seconds"})
        EXPECT_NE(text.find(v), std::string::npos) << v << "\n" << text;

    r = debug_run("skutil", {"-d"});
    ASSERT_EQ(r.status, 0) << r.out;
    text = without_numbers(r.out);
    EXPECT_NE(text.find("\nVERYL~00.C    *   verylongname.c\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 name mappings"), std::string::npos) << text;

    // Locking off: the lock manager forgets this client's locks.
    const size_t free_all_before = host.calls("nlm", "FREE_ALL").size();
    r = debug_run("skutil", {"-l", "e:"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{4502, 4503}));
    ASSERT_TRUE(host.wait_for_calls("nlm", "FREE_ALL", free_all_before + 1));
    EXPECT_EQ(host.calls("nlm", "FREE_ALL").back().get("name"), "pc1export");
    sk::MNT_ENTRY e = tooltest::held('e');
    EXPECT_FALSE(e.mnt_state & sk::MNT_LOCKING);
    EXPECT_EQ(e.mnt_nlm_port.get(), 0);
    // And on again: the port from the server's port mapper.
    r = debug_run("skutil", {"-l", "e:"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{4504, 4505}));
    e = tooltest::held('e');
    EXPECT_TRUE(e.mnt_state & sk::MNT_LOCKING);
    EXPECT_EQ(e.mnt_nlm_port.get(), host.port("nlm", "udp"));

    // A server without a lock manager: locking stays off, the drive as it was.
    r = debug_run("skutil", {"-l", "e:"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(host.stop());
    FakeHost no_locks;
    HostConfig cfg = host_config({"/export"});
    cfg.serve_nlm = false;
    ASSERT_TRUE(no_locks.start(cfg)) << no_locks.error();
    const auto before = tooltest::held_bytes('e');
    r = debug_run("skutil", {"-l", "e:"});
    EXPECT_EQ(r.status, 255) << r.out;
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{4827}));
    EXPECT_EQ(tooltest::held_bytes('e'), before);
}

TEST_F(RedirectorTools, SkconfigChangesOnlyTheFieldsItNames) {
    FakeHost host;
    ASSERT_TRUE(host.start_at_free_port(host_config({"/export"}), &HostConfig::nfs_port)) << host.error();
    section("docs", host, "/export", 'E');
    skmnt({"docs"});
    const sk::MNT_ENTRY mounted = tooltest::held('e');
    ASSERT_EQ(mounted.mnt_max_transfer.get(), 8192) << "the host's transfer size";

    struct Step {
        std::vector<std::string> args;
        int status;
        std::vector<size_t> fields;  // offsets of the 16-bit fields that may change
    };
    const Step steps[] = {
        {{"-t", "e:", "10"}, 0, {30}},
        {{"-r", "e:", "8192"}, 0, {34}},
        {{"-r", "e:", "8193"}, 255, {}},
        {{"-t", "e:", "99999"}, 255, {}},
        {{"-w", "e:", "100"}, 255, {}},
        {{"-g", "e:", "300"}, 255, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args[0] + " " + s.args[2]);
        auto before = tooltest::held_bytes('e');
        const sk::SK_INFO info_before = tooltest::info_now();
        const tooltest::Run r = run("skconfig", s.args);
        EXPECT_EQ(r.status, s.status) << r.out;
        const auto after = tooltest::held_bytes('e');
        for (size_t at : s.fields) {
            before[at] = after[at];
            before[at + 1] = after[at + 1];
        }
        EXPECT_EQ(after, before);
        const sk::SK_INFO info_after = tooltest::info_now();
        EXPECT_EQ(std::memcmp(&info_before, &info_after, sizeof info_after), 0);
    }
    const sk::MNT_ENTRY e = tooltest::held('e');
    EXPECT_EQ(e.mnt_timeout.get(), 50);
    EXPECT_EQ(e.mnt_read_size.get(), 8192);
}

}  // namespace
