// Mounts against the fake NFS host through the real rpcbind, with the
// driver stand-in holding the entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "dos_records.h"
#include "fake_host.h"
#include "mount_command.h"
#include "sk_request.h"
#include "skmnt_test_support.h"

using namespace mounttest;
using testservers::FakeHost;
using testservers::HostConfig;

namespace {

// Two lower-case digits for each byte, so a failed comparison prints the bytes readably.
std::string hex(const uint8_t* p, size_t n) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) s += d[p[i] >> 4], s += d[p[i] & 15];
    return s;
}

// Appends v with its high byte first, as XDR does: 300 becomes 00 00 01 2c.
void put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}

// Holds one test's machine, fake host and exported directory. start_host comes before write_ini,
// which writes the host's port into the file, and write_ini before run, which reads it. run
// forgets the program's state but the mounted entries stay, so entry() or a second run can look at
// them.
class MountPeer : public ::testing::Test {
protected:
    MountPeer() {
        export_dir_ = pc_.path("export");
        std::filesystem::create_directory(export_dir_);
    }
    // Starts the fake host with its NFS sockets at a free port below 32768,
    // the only ports the NFS port setting takes.
    [[nodiscard]] bool start_host(const HostConfig& cfg) {
        if (!host_.start_at_free_port(cfg, &HostConfig::nfs_port)) return false;
        // The ini file has one nfs-port for both transports, so they must share a number.
        if (cfg.tcp) {
            EXPECT_EQ(host_.port("nfs", "tcp"), host_.port("nfs", "udp"));
        }
        EXPECT_LE(host_.port("nfs", "udp"), 32767u);
        return true;
    }
    HostConfig config() {
        HostConfig cfg;
        // Uid 1001, gid 100 and extra groups 200 and 300 are the source of the credential values
        // the tests expect; /export/home leads to the temporary directory.
        cfg.users.push_back({"alice", "secret", 1001, 100, {200, 300}, "/home/alice"});
        cfg.exports.push_back({"/export/home", export_dir_, {}});
        return cfg;
    }
    // morav.ini with [morav skerry] extra lines and a continuation file that
    // holds the named sections. The host's NFS port follows the extra lines
    // (a key's first value is the one read).
    std::string write_ini(const std::string& skerry, const std::string& sections) {
        std::string main = pc_.path("morav.ini"), cont = pc_.path("more.ini");
        // Each stream is a temporary that closes at the end of its statement, so both files are
        // complete on disk before a run reads them.
        std::ofstream(main) << "[morav general]\nhost-name = pc1\ndomain = example.test\n"
                            << "[morav skerry]\n" << skerry << "nfs-port = " << host_.port("nfs", "udp")
                            << "\n[--> " << cont << "]\n[morav ignored]\nkey = x\n";
        std::ofstream(cont) << sections;
        ::setenv("MORAV", main.c_str(), 1);
        return main;
    }
    // mount_main in this process with its output; run state forgotten after.
    int run(std::vector<const char*> args, std::string& out) {
        // The program name takes place 0, so the request type is one more than the arguments a
        // test lists: {"home"} gives 2.
        args.insert(args.begin(), "skmnt");
        testing::internal::CaptureStdout();
        int status = mount_main(static_cast<int>(args.size()), args.data());
        out = testing::internal::GetCapturedStdout();
        forget_run_state();
        return status;
    }
    // False covers a catalogue that does not open as well as a failed request; e is to be read
    // only after true.
    bool entry(const char* drive, sk::MNT_ENTRY& e) {
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        if (msg_file_open("skerry.msg") != 0) return false;
        int rc = sk_get_mnt_entry(drive, e);
        msg_file_close();
        return rc == 0;
    }
    // One string for each logged call in the order of arrival, such as "mount 1 MNT", so order,
    // version and number of calls are checked in one comparison.
    std::vector<std::string> call_sequence() {
        std::vector<std::string> s;
        for (const auto& c : host_.calls()) s.push_back(c.program + " " + std::to_string(c.version) + " " + c.procedure);
        return s;
    }
    // Declared first, so it is built before the constructor asks it for a path and destroyed after
    // the host.
    MountMachine pc_;
    FakeHost host_;
    std::string export_dir_;
};

// Follows one UDP mount from the ini files through the host's call log into each part of the
// stored entry, then lists it.
TEST_F(MountPeer, NamedMountFromContinuationFileWithDriveOptions) {
    ASSERT_TRUE(pc_.loaded());
    ASSERT_TRUE(start_host(config())) << host_.error();
    write_ini("tcp = no\n",
              "[morav skerry home]\nhost = 127.0.0.1\npath = /export/home\ndrive = E\n"
              "user = alice secret\ngid = 300\ntimeout = 20\nlock = yes\nhide-dotfiles = yes\n");
    std::string out;
    ASSERT_EQ(run({"home"}, out), 0) << out;
    EXPECT_EQ(message_numbers(out), (std::vector<int>{343, 344, 325, 326, 327, 330})) << out;
    EXPECT_NE(out.find("home[326] on drive E[327]"), std::string::npos) << out;

    // The full list is compared, so an extra or repeated call fails too. GETATTR has to follow MNT
    // because it needs the handle MNT returns.
    EXPECT_EQ(call_sequence(), (std::vector<std::string>{"pcnfsd 2 AUTH", "mount 1 UMNT", "mount 1 MNT",
                                                         "nlm 3 FREE_ALL", "nfs 2 STATFS", "nfs 2 GETATTR"}));
    auto mnt = host_.calls("mount", "MNT");
    ASSERT_EQ(mnt.size(), 1u);
    EXPECT_EQ(mnt[0].get("path"), "/export/home");
    EXPECT_EQ(mnt[0].get("cred_machine"), "pc1");
    EXPECT_EQ(mnt[0].get("cred_uid"), "1001");
    auto free_all = host_.calls("nlm", "FREE_ALL");
    ASSERT_EQ(free_all.size(), 1u);
    // The name is the machine name joined directly to the path without its leading slash.
    EXPECT_EQ(free_all[0].get("name"), "pc1export/home");

    sk::MNT_ENTRY e{};
    ASSERT_TRUE(entry("e:", e));
    EXPECT_EQ(e.mnt_mark.get(), 0x4001);
    // Drives count from A as 0, so E is 4.
    EXPECT_EQ(e.mnt_device, 4);
    EXPECT_EQ(e.mnt_state, sk::MNT_IN_USE | sk::MNT_LOCKING);
    // The section has no autotune line, so the flag for autotuning off is the default here;
    // hide-dotfiles = yes adds the other.
    EXPECT_EQ(e.mnt_options, sk::MNTO_AUTOTUNE_OFF | sk::MNTO_HIDE_DOT_FILES);
    EXPECT_EQ(e.mnt_pmask.get(), 0022);
    EXPECT_EQ(hex(e.mnt_addr.b, 4), "7f000001");
    EXPECT_EQ(e.mnt_udp_value.get(), 0u);
    // The NFS port morav.ini gave (the host sits there); the MOUNT and lock
    // manager ports GETPORT found at rpcbind (whose calls the log does not show).
    EXPECT_EQ(e.mnt_nfs_port.get(), host_.port("nfs", "udp"));
    EXPECT_EQ(e.mnt_mount_port.get(), host_.port("mount", "udp"));
    EXPECT_EQ(e.mnt_nlm_port.get(), host_.port("nlm", "udp"));
    // The round trip is measured, so only a lower bound can be tested; the base starts out equal
    // to it.
    EXPECT_GE(e.mnt_rtt.get(), 1);
    EXPECT_EQ(e.mnt_rtt_base.get(), e.mnt_rtt.get());
    // The entry holds five units for each one in the ini file: 20 becomes 100, and the default of
    // 10 becomes 50 in DriveOptions.
    EXPECT_EQ(e.mnt_timeout.get(), 100);
    EXPECT_EQ(e.mnt_max_transfer.get(), 8192);
    EXPECT_EQ(e.mnt_reply_overhead.get(), 24);
    EXPECT_EQ(e.mnt_read_size.get(), 3072);  // 4096 - 24 - 12 - 72 = 3988, to a multiple of 1024
    EXPECT_EQ(e.mnt_read_transfer.get(), 8192);
    // Unlike the read size, the write size is not lowered for headers and stays at the full
    // transfer size.
    EXPECT_EQ(e.mnt_write_size.get(), 8192);
    EXPECT_EQ(e.mnt_write_transfer.get(), 8192);
    EXPECT_EQ(e.mnt_aux_size.get(), 1024);
    EXPECT_EQ(e.mnt_read_const[0].get(), 4);
    EXPECT_EQ(e.mnt_read_const[1].get(), 4);
    EXPECT_EQ(e.mnt_read_const3, 3);
    EXPECT_EQ(e.mnt_write_const[0].get(), 4);
    EXPECT_EQ(e.mnt_write_const3, 3);
    EXPECT_EQ(e.mnt_read_stream, 1);
    EXPECT_EQ(e.mnt_write_stream, 1);
    EXPECT_EQ(e.mnt_open_files.get(), 0);
    // mnt_user carries the name of the mount, not the login name alice.
    EXPECT_EQ(sk::field_text(e.mnt_user), "home");
    EXPECT_EQ(sk::field_text(e.dos.dir), "//127.0.0.1/export/home");

    // The handle MNT gave is the one GETATTR was asked about: "SKFH", the
    // run's cookie, export 0, the directory's inode.
    auto getattr = host_.calls("nfs", "GETATTR");
    ASSERT_EQ(getattr.size(), 1u);
    EXPECT_EQ(hex(e.mnt_root_fh, 32), getattr[0].get("fh"));
    struct stat st {};
    ASSERT_EQ(::stat(export_dir_.c_str(), &st), 0);
    EXPECT_EQ(hex(e.mnt_root_fh, 4), "534b4648");
    // The inode fills bytes 12 to 19 of the handle as 64 bits, high word first; inode 5 would read
    // 0000000000000005.
    std::vector<uint8_t> ino;
    put32(ino, uint32_t(uint64_t(st.st_ino) >> 32));
    put32(ino, uint32_t(st.st_ino));
    EXPECT_EQ(hex(e.mnt_root_fh + 12, 8), hex(ino.data(), 8));
    // The low 16 bits include the file type: a directory with mode 0755 gives 0x41ED.
    EXPECT_EQ(e.mnt_root_attr.mode.get(), st.st_mode & 0xFFFF);
    EXPECT_EQ(e.mnt_root_attr.nlink.get(), st.st_nlink);
    EXPECT_EQ(e.mnt_root_attr.uid.get(), st.st_uid);
    EXPECT_EQ(e.mnt_root_attr.gid.get(), st.st_gid);
    // NFS version 2 carries the seconds in 32 bits, so the local time is cut to the same width.
    EXPECT_EQ(e.mnt_root_attr.mtime.get(), uint32_t(st.st_mtime));
    // The current-directory record began as bytes 66 to 237 with no name.
    const auto* raw = reinterpret_cast<const uint8_t*>(&e);
    EXPECT_EQ(hex(e.dos.cwd, 32), std::string(64, '0'));
    // The record starts as a copy from byte 66, so its byte 32 matches byte 98 of the entry, and
    // 140 bytes from there end at 237. The 32 bytes before are the empty name.
    EXPECT_EQ(hex(e.dos.cwd + 32, 140), hex(raw + 98, 140));

    // AUTH_UNIX (RFC 5531 14): stamp 56 68 87 00, "pc1", uid 1001, gid 300
    // made primary by the section's gid (100 takes its place), null verifier.
    std::vector<uint8_t> cred;
    put32(cred, 1);
    // The body is 32 bytes: stamp 4, name with its length 8, uid 4, gid 4, group count 4 and two
    // groups 8.
    put32(cred, 4 + 8 + 4 + 4 + 4 + 8);
    cred.insert(cred.end(), {0x56, 0x68, 0x87, 0x00});
    put32(cred, 3);
    // XDR pads to a multiple of four, so the three letters take one zero byte that the length 3
    // does not count.
    cred.insert(cred.end(), {'p', 'c', '1', 0});
    put32(cred, 1001);
    put32(cred, 300);
    put32(cred, 2);
    put32(cred, 200);
    put32(cred, 100);
    // The verifier's flavour and length, both zero. They count in mnt_cred_len, which is 8 + 32 +
    // 8 = 48.
    put32(cred, 0);
    put32(cred, 0);
    ASSERT_EQ(e.mnt_cred_len.get(), cred.size());
    EXPECT_EQ(hex(e.mnt_cred, cred.size()), hex(cred.data(), cred.size()));
    EXPECT_EQ(e.mnt_ngroups.get(), 2);
    // Flavour, body length and stamp take 12 bytes and the name 8, which puts the uid at 20.
    EXPECT_EQ(e.mnt_uid_offset.get(), 20u);

    // The drive list shows it.
    ASSERT_EQ(run({}, out), 0);
    EXPECT_EQ(message_numbers(out), (std::vector<int>{372, 373, 374})) << out;
    EXPECT_NE(out.find("home"), std::string::npos);
}

// The host offers no TCP while the ini file asks for it. The mount must still succeed, and the
// entry must hold the UDP values, not a mixture of both.
TEST_F(MountPeer, TcpMountFallsBackToUdpSizes) {
    ASSERT_TRUE(pc_.loaded());
    HostConfig cfg = config();
    cfg.tcp = false;
    ASSERT_TRUE(start_host(cfg)) << host_.error();
    write_ini("tcp = yes\n", "[morav skerry home]\nhost = 127.0.0.1\npath = /export/home\ndrive = e\n"
                             "user = alice secret\n");
    std::string out;
    ASSERT_EQ(run({"home"}, out), 0) << out;
    std::vector<int> printed = message_numbers(out);
    // Only the order is checked, so other messages may come between these; 328 is ruled out
    // separately below.
    EXPECT_TRUE(contains_in_order(printed, {315, 316, 325, 326, 327, 330})) << out;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), 328), 0) << out;
    sk::MNT_ENTRY e{};
    ASSERT_TRUE(entry("e:", e));
    EXPECT_EQ(e.mnt_state & sk::MNT_TCP, 0);
    EXPECT_EQ(e.mnt_read_size.get(), 3072);
    EXPECT_EQ(e.mnt_aux_size.get(), 1024);
    EXPECT_GE(e.mnt_rtt.get(), 1);
    auto statfs = host_.calls("nfs", "STATFS");
    // A single logged STATFS, over UDP, shows that the attempt with TCP reached no NFS procedure.
    ASSERT_EQ(statfs.size(), 1u);
    EXPECT_EQ(statfs[0].transport, "udp");
    ASSERT_EQ(run({}, out), 0);
    EXPECT_EQ(message_numbers(out), (std::vector<int>{372, 373, 374})) << out;
    EXPECT_NE(out.find("home"), std::string::npos);
    // The section gives the drive as a small e; the list shows it as a capital.
    EXPECT_NE(out.find("E[374]"), std::string::npos) << out;
}

// With user nobody the mount must go through without a pcnfsd login. The drive is given as d*, and
// the entry is expected at D.
TEST_F(MountPeer, NobodyMountsWithoutPcnfsd) {
    ASSERT_TRUE(pc_.loaded());
    ASSERT_TRUE(start_host(config())) << host_.error();
    write_ini("", "[morav skerry pub]\nhost = 127.0.0.1\npath = /export/home\ndrive = d*\nuser = nobody\n");
    std::string out;
    ASSERT_EQ(run({"pub"}, out), 0) << out;
    EXPECT_TRUE(host_.calls("pcnfsd", "AUTH").empty());
    auto mnt = host_.calls("mount", "MNT");
    ASSERT_EQ(mnt.size(), 1u);
    // The value is -2 as an unsigned 32-bit number, used for both uid and gid.
    EXPECT_EQ(mnt[0].get("cred_uid"), "4294967294");
    EXPECT_EQ(mnt[0].get("cred_gid"), "4294967294");
    sk::MNT_ENTRY e{};
    ASSERT_TRUE(entry("d:", e));
    EXPECT_EQ(sk::field_text(e.mnt_user), "pub");
    EXPECT_EQ(e.mnt_ngroups.get(), 0);
}

// Seven arguments and the program name make the longest request form, password included, so
// nothing is asked. DME3 is stored as device -3 in place of a drive letter.
TEST_F(MountPeer, HiddenSpoolDriveOfSlotThree) {
    ASSERT_TRUE(pc_.loaded());
    ASSERT_TRUE(start_host(config())) << host_.error();
    write_ini("", "");
    std::string out;
    ASSERT_EQ(run({"laser", "127.0.0.1", "/export/home", "DME3", "user", "alice", "secret"}, out), 0) << out;
    // A mount of this kind prints nothing on success, not even the lines a drive letter gets.
    EXPECT_TRUE(message_numbers(out).empty()) << out;
    SK_DOS_REQUEST b = sk_block();
    uint8_t buf[sk::MNT_ENTRY_DOS_WITH_CRED] = {};
    b.word[0].set(sk::MNT_ENTRY_DOS_WITH_CRED);
    b.word[1].set(sk::MNT_CRED_SIZE);
    // The slot is addressed by its negative number; in the 16-bit word -3 is 0xFFFD.
    b.word[2].set(static_cast<uint16_t>(-3));
    ASSERT_EQ(sk_send(b, sk::API32_GETMNT, {buf, sizeof buf}), 0);
    sk::MNT_ENTRY e{};
    // Only the first DOS_MNT_PART bytes of the reply are copied; the rest of e stays zero.
    std::memcpy(&e, buf, DOS_MNT_PART);
    // The device is one byte, 0xFD here, and has to be read as signed to give -3.
    EXPECT_EQ(static_cast<int8_t>(e.mnt_device), -3);
    EXPECT_EQ(sk::field_text(e.mnt_user), "laser");
    EXPECT_EQ(host_.calls("nfs", "GETATTR").size(), 1u);
    ASSERT_EQ(run({}, out), 0);
    // The list prints 146 in place of its table, so the spool entry is not shown as a drive.
    EXPECT_EQ(message_numbers(out), (std::vector<int>{146})) << out;
}

// The second of three default mounts asks for a path the host does not export. The third must
// still be tried, and the one failure is enough for exit status 255.
TEST_F(MountPeer, DefaultDrivesCountFailures) {
    ASSERT_TRUE(pc_.loaded());
    ASSERT_TRUE(start_host(config())) << host_.error();
    const std::string common = "host = 127.0.0.1\nuser = alice secret\n";
    // The value has an equals sign between two names; it separates them as a blank does, and three
    // mounts are attempted.
    write_ini("default-drives = one two = three\n",
              "[morav skerry one]\npath = /export/home\ndrive = f\n" + common +
                  "[morav skerry two]\npath = /export/none\ndrive = g\n" + common +
                  "[morav skerry three]\npath = /export/home\ndrive = h\n" + common);
    std::string out;
    EXPECT_EQ(run({"-a"}, out), 255) << out;
    // 330 closes each successful mount. The middle one gives 118 instead, then 311 and 312 from
    // the caller.
    EXPECT_TRUE(contains_in_order(message_numbers(out), {343, 344, 330, 343, 344, 118, 311, 312, 343, 344, 330}))
        << out;
    sk::MNT_ENTRY e{};
    EXPECT_TRUE(entry("f:", e));
    EXPECT_TRUE(entry("h:", e));
}

// One ini line and its expected effect. Rows may leave out the last two fields, which then add no
// ini lines and expect no special text.
struct OptionCase {
    const char* line;  // in the mount's section; "$PORT" becomes the host's NFS port
    std::vector<int> messages;
    uint8_t options;
    uint16_t timeout;
    const char* skerry = "";  // extra lines of [morav skerry]
    const char* printed = "";  // text the messages print, when not ""
};

// The port is known only once the host runs, so the table holds a marker. The loop ends because
// the digits put in never contain the marker again.
std::string with_port(std::string text, unsigned port) {
    for (size_t at = text.find("$PORT"); at != std::string::npos; at = text.find("$PORT"))
        text.replace(at, 5, std::to_string(port));
    return text;
}

// Mounts once for each row, with one option line in the section. A refused value must print its
// messages and leave the earlier value in force without failing the mount.
TEST_F(MountPeer, DriveOptions) {
    ASSERT_TRUE(pc_.loaded());
    ASSERT_TRUE(start_host(config())) << host_.error();
    const OptionCase cases[] = {
        {"autotune = off", {}, sk::MNTO_AUTOTUNE_OFF, 50},
        {"autotune = yes", {}, 0, 50},
        {"autotune = maybe", {385, 386, 387, 388, 171, 389, 390}, sk::MNTO_AUTOTUNE_OFF, 50},
        {"timeout = 13001", {385, 386, 387, 388, 391, 392, 393, 394, 395}, sk::MNTO_AUTOTUNE_OFF, 50},
        {"timeout = 20", {}, sk::MNTO_AUTOTUNE_OFF, 100},
        // NFS ports stop at 32767: the default stays until the section's
        // own port replaces it, and a refused section port keeps the
        // general one.
        {"nfs-port = $PORT", {385, 386, 387, 388, 391, 392, 393, 394, 395}, sk::MNTO_AUTOTUNE_OFF, 50,
         "nfs-port = 40000\n", "nfs-port[386] has the value \"40000[387]|1[392] to 32767|stays: 2049[395]"},
        {"nfs-port = 40000", {385, 386, 387, 388, 391, 392, 393, 394, 395}, sk::MNTO_AUTOTUNE_OFF, 50, "",
         "1[392] to 32767|stays: $PORT[395]"},
        {"nfs-port = 32768", {385, 386, 387, 388, 391, 392, 393, 394, 395}, sk::MNTO_AUTOTUNE_OFF, 50, "",
         "stays: $PORT[395]"},
        {"nfs-port = $PORT", {}, sk::MNTO_AUTOTUNE_OFF, 50, "nfs-port = 2049\n"},
    };
    const unsigned port = host_.port("nfs", "udp");
    for (const OptionCase& c : cases) {
        // Both files are written anew for each row. The row's general lines come before the host's
        // own nfs-port, so a port given there is the one used.
        write_ini(c.skerry, std::string("[morav skerry opt]\nhost = 127.0.0.1\npath = /export/home\ndrive = e\n"
                                        "user = alice secret\n") + with_port(c.line, port) + "\n");
        std::string out;
        ASSERT_EQ(run({"opt"}, out), 0) << c.line << out;
        // The option messages belong between the opening pair and the mount report; the exact
        // comparison also catches unexpected ones in the rows that list none.
        std::vector<int> want{343, 344};
        want.insert(want.end(), c.messages.begin(), c.messages.end());
        want.insert(want.end(), {325, 326, 327, 330});
        EXPECT_EQ(message_numbers(out), want) << c.line << out;
        if (std::string(c.line) == "autotune = maybe") {
            EXPECT_NE(out.find("stays: no"), std::string::npos) << out;
        }
        if (std::string(c.line) == "timeout = 13001") {
            // 13001 is the first value over the limit, so the message must show the range and the
            // default that stays.
            EXPECT_NE(out.find("0[392] to 13000"), std::string::npos) << out;
            EXPECT_NE(out.find("stays: 10"), std::string::npos) << out;
        }
        // The expected text is split at each bar and its parts are looked for separately. An empty
        // string gives no parts and checks nothing.
        std::stringstream printed(with_port(c.printed, port));
        for (std::string part; std::getline(printed, part, '|');)
            EXPECT_NE(out.find(part), std::string::npos) << c.line << ": " << part << "\n" << out;
        sk::MNT_ENTRY e{};
        ASSERT_TRUE(entry("e:", e)) << c.line;
        EXPECT_EQ(e.mnt_options, c.options) << c.line;
        EXPECT_EQ(e.mnt_timeout.get(), c.timeout) << c.line;
        // Whichever line supplied it, the port in use must end up as the host's.
        EXPECT_EQ(e.mnt_nfs_port.get(), port) << c.line;
        // Disconnecting frees drive E, which the next row mounts again.
        SK_DOS_REQUEST b = sk_block();
        b.word[0].set('e');
        ASSERT_EQ(sk_send(b, sk::API32_DISCONNECT), 0);
    }
}

// Registers one mapping of each kind, with the alias left to the redirector and with it given,
// then reads the long names back.
TEST_F(MountPeer, MappingsRegisteredInFileOrder) {
    ASSERT_TRUE(pc_.loaded());
    ASSERT_TRUE(start_host(config())) << host_.error();
    write_ini("mapping = longfilename.text\nmapping = annua~r1 annual-report.document\n",
              "[morav skerry home]\nhost = 127.0.0.1\npath = /export/home\ndrive = e\nuser = alice secret\n");
    std::string out;
    ASSERT_EQ(run({"home"}, out), 0) << out;
    std::vector<std::string> names;
    // The two words are the position in the enumeration: sent with each request, replaced by the
    // reply, and both zero at the end.
    uint16_t c1 = 0, c2 = 0xFFFF;
    // The limit of ten requests keeps a position that never returns to zero from looping for ever.
    for (int i = 0; i < 10; ++i) {
        SK_DOS_REQUEST b = sk_block();
        b.word[1].set(c1);
        b.word[2].set(c2);
        char alias[MAP_ALIAS_AREA] = {}, long_name[82] = {};
        if (sk_send(b, sk::API_ENUMMAP, {alias, 30}, {long_name, sizeof long_name}) != 0) break;
        c1 = b.word[1].get();
        c2 = b.word[2].get();
        // The name is taken before the end test because the reply that ends the list may still
        // carry one.
        if (long_name[0]) names.push_back(long_name);
        if (c1 == 0 && c2 == 0) break;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"longfilename.text", "annual-report.document"})) << out;
}

TEST_F(MountPeer, LoginRefusedThreeTimesAtTheTerminal) {
    ASSERT_TRUE(pc_.loaded());
    ASSERT_TRUE(start_host(config())) << host_.error();
    std::string ini = write_ini("", "");
    // Six arguments give no password, so the program must ask. It runs as a child on a terminal
    // because the prompt turns echo off.
    PtyChild child({"home", "127.0.0.1", "/export/home", "e:", "pcnfs", "alice"}, pc_.env(ini));
    ASSERT_TRUE(child.started());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(child.wait_for("[208]")) << child.output();
        // Typing before echo is off would put the password into the output and fail the check for
        // it below.
        ASSERT_TRUE(child.wait_for_no_echo()) << child.output();
        child.type("wrong\r");
    }
    EXPECT_EQ(child.finish(), 255) << child.output();
    // The first two refusals print 108 and ask again; the third prints 107 and the caller adds 311
    // and 312.
    EXPECT_TRUE(contains_in_order(message_numbers(child.output()),
                                  {207, 208, 108, 207, 208, 108, 207, 208, 107, 311, 312}))
        << child.output();
    EXPECT_EQ(child.output().find("wrong"), std::string::npos);  // no echo
    // A refused login must stop the mount before the MOUNT service is asked.
    EXPECT_TRUE(host_.calls("mount", "MNT").empty());
    auto auth = host_.calls("pcnfsd", "AUTH");
    ASSERT_EQ(auth.size(), 6u);  // version 2, then 1, three times
    for (size_t i = 0; i < auth.size(); ++i) {
        // Even places hold the version 2 calls and odd places the version 1 calls that follow
        // them.
        EXPECT_EQ(auth[i].version, i % 2 == 0 ? 2 : 1) << auth[i].line;
        EXPECT_EQ(auth[i].get("password"), "nomatch");
    }
}

}  // namespace
