// pcnet end to end: SKNP32.DLL loaded by the router stand-in in a child
// process, against the driver stand-in and a fake NFS host.
#include "fake_host.h"
#include "machine.h"
#include "registry.h"
#include "temp_machine.h"
#include "test_driver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The status stays -1 when the program could not be started or did not exit normally, which no
// exit status can equal.
struct PcnetRun {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the program once and waits for it to end. Standard input is /dev/null, so the child cannot
// wait for typing. Both output files are truncated at each run, so a result holds only that run's
// text. The environment is passed on whole, which is how variables set by a test reach the child.
PcnetRun pcnet(const std::vector<std::string>& args) {
    const std::filesystem::path root = machine::root();
    const std::string prog = std::string(SK_BIN_DIR) + "/pcnet";
    std::vector<std::string> copy{prog};
    copy.insert(copy.end(), args.begin(), args.end());
    // The pointers are taken only after the vector of strings is complete, since a later insertion
    // could move the strings and leave them dangling. The null at the end closes the list as
    // posix_spawn requires.
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (root / "pcnet.out").string(), err = (root / "pcnet.err").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    PcnetRun r;
    pid_t pid = 0;
    if (posix_spawn(&pid, prog.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
        int st = 0;
        if (waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    }
    posix_spawn_file_actions_destroy(&fa);
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// The stored size counts the closing NUL, so an empty text is written as one byte. A failed ASSERT
// leaves only this helper: the failure is recorded, but the calling test goes on.
void reg_sz(const char* key, const char* name, const char* text) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
    ASSERT_EQ(RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::strlen(text) + 1)),
              0);
    RegCloseKey(h);
}

// Call this after the TempMachine exists, since it writes to that machine's registry and system
// directory, and before the first pcnet run, which loads the provider and runs its start-up there.
void seed_machine() {
    const char* config = "System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig";
    reg_sz("Network\\Logon", "PrimaryProvider", "Skerryvane");
    reg_sz("System\\CurrentControlSet\\Services\\VxD\\MSTCP", "Domain", "");
    reg_sz("System\\CurrentControlSet\\control\\TimeZoneInformation", "Bias", "0");
    reg_sz("System\\CurrentControlSet\\control\\TimeZoneInformation", "DaylightBias", "0");
    reg_sz(config, "central-authentication", "0");
    reg_sz(config, "Servers", "");
    ASSERT_TRUE(machine::set_setting("winsock.hostname", "pc1.example.com"));
    std::filesystem::copy_file(SK_FAKE_HELPER, machine::system_dir() / "skhelper",
                               std::filesystem::copy_options::overwrite_existing);
}

// The driver mounts each disk connection: the host exports the paths the
// tests connect, each from a directory of the machine.
void export_dirs(testservers::HostConfig& cfg) {
    // The directory exports/unc is served as /unc, and likewise for the others. A test that needs
    // a refused mount must use a name outside this list, such as nosuch.
    for (const char* e : {"export", "other", "unc"}) {
        std::filesystem::create_directories(machine::root() / "exports" / e);
        cfg.exports.push_back({std::string("/") + e, (machine::root() / "exports" / e).string(), {}});
    }
}

TEST(Pcnet, DrivesTheProviderEndToEnd) {
    machine::TempMachine m;
    // With these settings pcnet reads entries 0 to 3 as drives and 4 and 5 as printers.
    driver::TestDriver drv({"drive-entries=4", "printer-entries=2"});
    ASSERT_TRUE(drv.loaded());
    seed_machine();
    testservers::HostConfig cfg;
    cfg.users.push_back({"alice", "secret", 1001, 100, {}, "/home/alice", 022});
    cfg.users.push_back({"bob", "hunter2", 1002, 100, {}, "/home/bob", 022});
    export_dirs(cfg);
    testservers::FakeHost host;
    ASSERT_TRUE(host.start(cfg)) << host.error();

    // The logon comes first because the connection to F: below gives neither user nor password.
    PcnetRun r = pcnet({"logon", "alice", "secret"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "logged on as alice\n");
    // A new process takes the logon user and password from the driver.
    r = pcnet({"use", "F:", "\\\\127.0.0.1\\export"});
    ASSERT_EQ(r.status, 0) << r.err;
    // No local name and a user of its own, so this connection must appear in the list under "-"
    // and with bob instead of alice.
    r = pcnet({"use", "\\\\127.0.0.1\\unc", "/user:bob", "hunter2"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A path the host does not export: the driver's mount fails, so does the use.
    r = pcnet({"use", "H:", "\\\\127.0.0.1\\nosuch"});
    EXPECT_EQ(r.status, 67);
    EXPECT_NE(r.err.find("NPAddConnection failed: 67"), std::string::npos) << r.err;
    r = pcnet({"list"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The local name is padded to six columns and followed by a space, so "F:" has five spaces
    // after it and "-" has six.
    EXPECT_NE(r.out.find("F:     \\\\127.0.0.1\\export"), std::string::npos) << r.out;
    // The user is the last column, so the name with its line end cannot match text elsewhere in
    // the row.
    EXPECT_NE(r.out.find(" alice\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("-      \\\\127.0.0.1\\unc"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" bob\n"), std::string::npos) << r.out;

    // A wrong password: the box is answered, the scripted dialog cancels.
    const std::string dialog = (machine::root() / "authdlg.txt").string();
    const std::string boxes = (machine::root() / "boxes.txt").string();
    std::ofstream(dialog) << "cancel\n";
    std::ofstream(boxes) << "OK\n";
    // The scripts are set in this process because the child inherits its environment, and removed
    // right after the run so that later runs do not see them.
    setenv("SK_AUTHDLG_SCRIPT", dialog.c_str(), 1);
    setenv("SK_MSGBOX_SCRIPT", boxes.c_str(), 1);
    r = pcnet({"use", "G:", "\\\\127.0.0.1\\export", "/user:alice", "wrong"});
    unsetenv("SK_AUTHDLG_SCRIPT");
    unsetenv("SK_MSGBOX_SCRIPT");
    // An exit status keeps only the low eight bits: 1223 - 1024 = 199. The full number is
    // therefore checked in the error text.
    EXPECT_EQ(r.status, 1223 & 0xFF);
    EXPECT_NE(r.err.find("pcnet: NPAddConnection failed: 1223 (cancelled)\n"), std::string::npos) << r.err;
    // Both scripts must be used up, which shows that the box and the dialog each took its answer.
    EXPECT_EQ(slurp(boxes), "");
    EXPECT_EQ(slurp(dialog), "");

    r = pcnet({"delete", "F:"});
    ASSERT_EQ(r.status, 0) << r.err;
    // F: is already gone, and /force does not turn a missing connection into a success. 2250
    // leaves 202 as the exit status.
    r = pcnet({"delete", "F:", "/force"});
    EXPECT_EQ(r.status, 2250 & 0xFF);
    EXPECT_NE(r.err.find("2250 (not connected)"), std::string::npos) << r.err;
    // The UNC connection is still open here, so the empty list afterwards shows that the logoff
    // removed it.
    r = pcnet({"logoff"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = pcnet({"list"});
    EXPECT_EQ(r.out, "no connections\n");
    // An unknown command is refused before the provider is loaded, with the 87 of the usage text.
    EXPECT_EQ(pcnet({"bogus"}).status, 87);
}

TEST(Pcnet, ViewBrowsesTheKnownServersAndAHostsResources) {
    machine::TempMachine m;
    driver::TestDriver drv({"drive-entries=4", "printer-entries=2"});
    ASSERT_TRUE(drv.loaded());
    seed_machine();
    // Replaces the empty server list that seed_machine wrote, so it must come after that call.
    reg_sz("System\\CurrentControlSet\\Services\\HLCNFS\\SkerryConfig", "Servers", "127.0.0.1 nfs2");
    const std::filesystem::path dir = machine::root() / "export";
    std::filesystem::create_directories(dir);
    testservers::HostConfig cfg;
    cfg.exports.push_back({"/export", dir.string(), {}});
    cfg.exports.push_back({"C:\\PUB", dir.string(), {"pc"}});
    cfg.printers.push_back({"laser", "lp0", "", "", true, false});
    testservers::FakeHost host;
    ASSERT_TRUE(host.start(cfg)) << host.error();

    PcnetRun r = pcnet({"view"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The servers come out in the reverse of their order in the registry value. The name nfs2 is
    // listed although the test starts no host for it.
    EXPECT_EQ(r.out, "NFS Servers:\n  \\\\nfs2\n  \\\\127.0.0.1\n");
    r = pcnet({"view", "\\\\127.0.0.1"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The printer comes before the exports, and the exports run in the reverse of the order they
    // were added. The host's own path follows the last backslash, so /export keeps its slash, and
    // C:\PUB is shown as C:/PUB.
    EXPECT_EQ(r.out,
              "Shared resources at \\\\127.0.0.1:\n"
              "  Print  \\\\127.0.0.1\\/laser\n"
              "  Disk   \\\\127.0.0.1\\C:/PUB\n"
              "  Disk   \\\\127.0.0.1\\/export\n");
    // A host the provider has not used cannot be browsed.
    r = pcnet({"view", "\\\\127.0.0.9"});
    EXPECT_EQ(r.status, 50);
    EXPECT_NE(r.err.find("50 (not supported)"), std::string::npos) << r.err;
    EXPECT_EQ(pcnet({"view", "a", "b"}).status, 87);
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa". An empty text gives 0.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Found as: `pcnet use \\127.0.0.1\export wrongpw` (no local name) showed two
// "The password is incorrect" boxes and then said "connected" with exit 0:
// after the disk and NFS-printer attempts, the LPR-printer attempt as
// "nobody" always succeeded, and `pcnet list` showed the printer like a
// disk. The same with an unknown user and with a full drive table.
TEST(Pcnet, AnAnyConnectionRefusedOnTheUserEndsThereAndFails) {
    machine::TempMachine m;
    // Two drive entries are just enough for E: and F: to fill the drive part in the last case,
    // while both printer entries stay free for a connection that might wrongly fall through to
    // them.
    driver::TestDriver drv({"drive-entries=2", "printer-entries=2"});
    ASSERT_TRUE(drv.loaded());
    seed_machine();
    testservers::HostConfig cfg;
    cfg.users.push_back({"alice", "secret", 1001, 100, {}, "/home/alice", 022});
    export_dirs(cfg);
    testservers::FakeHost host;
    ASSERT_TRUE(host.start(cfg)) << host.error();
    ASSERT_EQ(pcnet({"logon", "alice", "secret"}).status, 0);

    // No case gives a local name, so pcnet passes RESOURCETYPE_ANY and the provider may try more
    // than one kind of connection.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool full_drive_table;
    } cases[] = {
        {"a wrong password", {"use", "\\\\127.0.0.1\\export", "wrongpw"}, false},
        {"an unknown user", {"use", "\\\\127.0.0.1\\export", "/user:nosuch", "pw"}, false},
        {"a wrong password, the drive table full", {"use", "\\\\127.0.0.1\\export", "wrongpw"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is filled with the stored logon, before the run under test, so these two
        // connections must succeed.
        if (c.full_drive_table) {
            ASSERT_EQ(pcnet({"use", "E:", "\\\\127.0.0.1\\export"}).status, 0);
            ASSERT_EQ(pcnet({"use", "F:", "\\\\127.0.0.1\\export"}).status, 0);
        }
        const PcnetRun r = pcnet(c.args);
        EXPECT_EQ(r.status, 1223 & 0xFF) << r.out << r.err;
        EXPECT_NE(r.err.find("pcnet: NPAddConnection failed: 1223 (cancelled)"), std::string::npos) << r.err;
        // One box means that the refusal ended the attempts. A further attempt with the same
        // password would show the text again.
        EXPECT_EQ(count(r.err, "The password is incorrect."), 1u) << r.err;
        EXPECT_EQ(r.out.find("connected"), std::string::npos) << r.out;
        const PcnetRun list = pcnet({"list"});
        // A connection without a device is listed under "-", so this finds one left behind even if
        // pcnet reported a failure. E: and F: may still be listed here.
        EXPECT_EQ(list.out.find("-      \\\\127.0.0.1"), std::string::npos) << list.out;
        // Frees both entries again, so that the list after the loop can demand an empty table.
        if (c.full_drive_table) {
            EXPECT_EQ(pcnet({"delete", "E:"}).status, 0);
            EXPECT_EQ(pcnet({"delete", "F:"}).status, 0);
        }
    }
    EXPECT_EQ(pcnet({"list"}).out, "no connections\n");
}

// Found as: every refusal of the driver reached the user as 67 "bad
// network name", also a local name already connected and a full table; an
// empty /user: was taken as the password, and `pcnet use '[:' \\h\s` took
// the share as the password. The provider keeps 67; pcnet says why.
TEST(Pcnet, RefusalsSayWhyAndTheCommandLineIsReadAsNetReadsIt) {
    machine::TempMachine m;
    // Two drives and one printer, so E:, F: and LPT1 below leave no entry free.
    driver::TestDriver drv({"drive-entries=2", "printer-entries=1"});
    ASSERT_TRUE(drv.loaded());
    seed_machine();
    testservers::HostConfig cfg;
    cfg.users.push_back({"alice", "secret", 1001, 100, {}, "/home/alice", 022});
    export_dirs(cfg);
    testservers::FakeHost host;
    ASSERT_TRUE(host.start(cfg)) << host.error();
    ASSERT_EQ(pcnet({"logon", "alice", "secret"}).status, 0);
    for (const char* local : {"E:", "F:", "LPT1"}) ASSERT_EQ(pcnet({"use", local, "\\\\127.0.0.1\\export"}).status, 0);
    // Waits for the host to have recorded three calls before any case takes its starting count. A
    // call recorded late would otherwise be charged to the wrong case.
    ASSERT_TRUE(host.wait_for_calls("pcnfsd", "AUTH", 3));

    // The table is full in every case, yet the first must report the taken name: pcnet's scan
    // returns at the matching entry before it looks at the free counts. E: is number 5 and its
    // entry holds device 4, which the scan compares after adding 1. The text in says need only
    // occur somewhere in standard error.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string says;
        bool asks_pcnfsd;  // false: refused before any connection attempt
    } cases[] = {
        {"the local name is taken", {"use", "E:", "\\\\127.0.0.1\\other"}, 67,
         "pcnet: NPAddConnection failed: 67 (bad network name)\npcnet: E: is already connected to "
         "\\\\127.0.0.1\\export\n",
         true},
        {"no free drive entry", {"use", "G:", "\\\\127.0.0.1\\export"}, 67,
         "pcnet: the driver's table has no free drive entry\n", true},
        {"no free printer entry", {"use", "LPT2", "\\\\127.0.0.1\\lp"}, 67,
         "pcnet: the driver's table has no free printer entry\n", true},
        {"an empty /user:", {"use", "H:", "\\\\127.0.0.1\\export", "/user:", "pw"}, 87,
         "pcnet: the option /user: is not known or lacks its value\n", false},
        {"an unknown option", {"use", "H:", "\\\\127.0.0.1\\export", "/persistent:no"}, 87,
         "pcnet: the option /persistent:no is not known or lacks its value\n", false},
        {"a first word that is no device name", {"use", "[:", "\\\\127.0.0.1\\export"}, 1200 & 0xFF,
         "pcnet: [: is not a local device name (A: to Z:, LPT1 to LPT9)\npcnet: use failed: 1200 (bad local "
         "device)\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host's record grows over the whole test, so each case is measured against the count
        // just before its own run.
        const size_t asked = host.calls("pcnfsd", "AUTH").size();
        const PcnetRun r = pcnet(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("connected"), std::string::npos) << r.out;
        // An equal count shows that the command line was refused before the provider tried to
        // authenticate. For the other cases the count is left open.
        if (!c.asks_pcnfsd) {
            EXPECT_EQ(host.calls("pcnfsd", "AUTH").size(), asked);
        }
    }
}

}  // namespace
