// SKLS and SKCHMOD on a drive that skmnt mounted from the fake NFS host
// (through the real rpcbind), as a user runs them: the built programs as
// children of this test, which plays the rest of the PC.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dos_drives.h"
#include "fake_host.h"
#include "machine.h"
#include "sk_request.h"
#include "temp_machine.h"
#include "test_driver.h"
#include "tool_run.h"

namespace fs = std::filesystem;
using tooltest::message_numbers;
using testservers::FakeHost;
using testservers::HostConfig;

namespace {

constexpr uint32_t kJuly = 1719835200;  // Mon 1 Jul 2024 12:00:00 UTC
constexpr uid_t kUid = 1001;
constexpr gid_t kGid = 100;

// Listing lines by the name at their end (after the time's two blanks).
std::map<std::string, std::string> lines_by_name(const std::string& out) {
    std::map<std::string, std::string> m;
    std::istringstream in(out);
    // The time is the last column before the name, so everything after the match is the name,
    // blanks included: "Quarterly Report.document" stays whole. Lines without a time, such as
    // headings and messages, are left out.
    const std::regex time(R"([A-Z][a-z][a-z] [0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]  )");
    for (std::string line; std::getline(in, line);) {
        std::smatch at;
        if (std::regex_search(line, at, time)) m[at.suffix()] = line;
    }
    return m;
}

// A test fills the export directory on the host's disk, calls mount() to reach it as drive E:,
// then runs the tools as child processes. Modes are checked both in the tools' output and directly
// on the disk with mode_of(), so a change is seen where the server keeps it.
class AttrTools : public ::testing::Test {
protected:
    AttrTools() : driver_({"drive-entries=8", "printer-entries=2"}) {
        machine::set_setting("stack.loaded", "yes");
        machine::set_setting("stack.address", "10.11.12.13");
        machine::set_setting("lastdrive", "h");
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        export_ = m_.dir() / "export";
        fs::create_directories(export_);
    }
    // These variables belong to the whole test process and are inherited by the tools it starts.
    // MORAV comes from mount(), SKDEBUG from the tests that check message numbers; left set, they
    // would reach the next test.
    ~AttrTools() override {
        ::unsetenv("MORAVMSG");
        ::unsetenv("MORAV");
        ::unsetenv("SKDEBUG");
    }

    fs::path at(const std::string& name) const { return export_ / name; }

    // A file of the export with its mode, owner and time.
    void file(const std::string& name, const std::string& text, mode_t mode) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before own() sets the time. A later write would move the time again.
        std::ofstream(at(name)) << text;
        own(name, mode);
    }
    void own(const std::string& name, mode_t mode) {
        // Owner first: a change of owner clears the set-id bits.
        if (::geteuid() == 0) {
            // Only root may give files away. Run as another user, the files keep that user's ids
            // and the tests skip the owner columns.
            ASSERT_EQ(::lchown(at(name).c_str(), kUid, kGid), 0);
        }
        ASSERT_EQ(::chmod(at(name).c_str(), mode), 0);
        stamp(name);
    }
    void stamp(const std::string& name) {
        // Both the access and the modification time are set, to a fixed moment the listings can be
        // compared with. lutimes acts on a symbolic link itself, not on its target.
        const timeval tv[2] = {{kJuly, 0}, {kJuly, 0}};
        ASSERT_EQ(::lutimes(at(name).c_str(), tv), 0);
    }
    mode_t mode_of(const std::string& name) {
        struct stat st{};
        EXPECT_EQ(::lstat(at(name).c_str(), &st), 0);
        // The mask keeps the set-id and sticky bits along with the permissions and drops the file
        // type.
        return st.st_mode & 07777;
    }
    std::string size_of(const std::string& name) {
        struct stat st{};
        EXPECT_EQ(::lstat(at(name).c_str(), &st), 0);
        char s[16];
        // Nine characters wide, right-aligned, as in the listing: 5 becomes eight blanks and "5".
        std::snprintf(s, sizeof s, "%9lu", static_cast<unsigned long>(st.st_size));
        return s;
    }

    // The export of the tests: the modes, kinds and names the tools show.
    void fill_export() {
        file("notes.txt", "notes", 0644);
        // Set-group-id with group execute is shown as "s"; the next file has the bit without group
        // execute and is shown as "S".
        file("tool", "#!/bin/sh\n", 02750);
        file("tool2", "#!/bin/sh\n", 02740);
        file("run", "#!/bin/sh\n", 04755);  // set-user-id: hidden too
        file(".profile", "PATH=/bin\n", 0600);
        file("Quarterly Report.document", "report", 0640);
        file("verylongname.c", "int main;", 0644);
        fs::create_directory(at("src"));
        // Created before own("src"), because a new entry changes the directory's own modification
        // time.
        file("src/main.c", "int main(void) { return 0; }\n", 0644);
        own("src", 0755);
        fs::create_directory(at("tmp"));
        own("tmp", 01777);
        // own() is not used for the link: chmod follows links and would change notes.txt instead.
        ASSERT_EQ(::symlink("notes.txt", at("latest").c_str()), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown(at("latest").c_str(), kUid, kGid), 0);
        }
        stamp("latest");
    }

    // The host, skmnt mounting its export as E:, and the PC's zone: an
    // hour east of UTC with summer time.
    void mount() {
        ASSERT_TRUE(driver_.loaded());
        HostConfig cfg;
        cfg.users.push_back({"alice", "secret", kUid, kGid, {kGid}, "/home/alice"});
        cfg.exports.push_back({"/export", export_.string(), {}});
        ASSERT_TRUE(host_.start_at_free_port(cfg, &HostConfig::nfs_port)) << host_.error();
        const std::string ini = (m_.dir() / "morav.ini").string();
        std::ofstream(ini) << "[morav general]\nhost-name = pc1\n[morav skerry]\nnfs-port = "
                           << host_.port("nfs", "udp")
                           << "\n[morav skerry docs]\nhost = 127.0.0.1\npath = /export\ndrive = E\n"
                              "user = alice secret\ntimeout = 2\n";
        ::setenv("MORAV", ini.c_str(), 1);
        // The mount is made by the real tool and must succeed before SKLS or SKCHMOD can use E:.
        // Its server and port come from the ini file that MORAV names.
        const tooltest::Run r = tooltest::run_tool("skmnt", {"docs"});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        sk::SK_INFO info{};
        // The record is read, changed in two fields and written back, so the other settings in it
        // stay as they were.
        ASSERT_EQ(sk_get_info(info), 0);
        // The offset is in minutes, negative to the east, in a 16-bit word: -60 is stored as
        // 65476.
        info.tmoffset.set(static_cast<uint16_t>(-60));
        info.flags.set(static_cast<uint16_t>(info.flags.get() | sk::SKF_DAYLIGHT));
        ASSERT_EQ(sk_set_info(info), 0);
    }

    // Members are built in this order and destroyed in reverse, so the temporary machine outlives
    // both the driver and the host.
    machine::TempMachine m_;
    driver::TestDriver driver_;
    FakeHost host_;
    fs::path export_;
};

TEST_F(AttrTools, SklsListsModesOwnersAliasesAndTimesInThePcsZone) {
    fill_export();
    mount();
    const tooltest::Run r = tooltest::run_tool("skls", {"-amug", "e:\\"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto lines = lines_by_name(r.out);
    // 12:00 UTC in July, an hour east with summer time: 14:00.
    const std::string when = "  Jul 01 14:00:00  ";
    // The alias column is 13 wide: 12 for an 8.3 name and a blank. It stays empty where the name
    // already fits DOS.
    const std::string blank(13, ' ');
    if (::geteuid() == 0) {
        EXPECT_EQ(lines.at("notes.txt"), blank + " -rw-r--r--   1001 100         5" + when + "notes.txt");
    }
    const std::vector<std::pair<std::string, std::string>> modes = {
        {"notes.txt", " -rw-r--r--"}, {"tool", " -rwxr-s---"}, {"tool2", " -rwxr-S---"},
        {"run", "h-rwsr-xr-x"},       {".profile", "H-rw-------"}, {"src", " drwxr-xr-x"},
        {"tmp", " drwxrwxrwt"},       {"latest", " lrwxrwxrwx"}, {"verylongname.c", " -rw-r--r--"},
    };
    for (const auto& [name, mode] : modes) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(lines.count(name)) << r.out;
        const std::string line = lines.at(name);
        // Columns 0 to 12 hold the alias; the next 11 hold the hidden mark and the ten mode
        // characters. The ids are checked from column 26.
        EXPECT_EQ(line.substr(13, 11), mode);
        EXPECT_NE(line.find(size_of(name) + when), std::string::npos) << line;
        if (::geteuid() == 0) {
            EXPECT_EQ(line.substr(26, 10), " 1001 100 ") << line;  // uid and gid as the host has them
        }
    }
    // The alias takes the first five letters, the mapping character, two digits and three letters
    // of the extension. The search for "quart~00.doc" in a later test relies on this form.
    EXPECT_EQ(lines.at("Quarterly Report.document").substr(0, 24), "QUART~00.DOC  -rw-r-----");
    EXPECT_EQ(lines.at("verylongname.c").substr(0, 13), "VERYL~00.C   ");
    EXPECT_EQ(lines.at("notes.txt").substr(0, 13), blank);
    EXPECT_EQ(lines.size(), 10u) << r.out;  // the root shows no "." or ".."
}

TEST_F(AttrTools, SklsAloneListsTheCurrentDirectoryWithTheModeColumnOnly) {
    fill_export();
    mount();
    // The tool gets no path, so the PC's current drive and directory decide what it lists. They
    // are machine settings because the tool runs in another process.
    machine::set_setting("dos-drive", "e");
    machine::set_setting("dos-cwd-e", "\\src");
    tooltest::Run r = tooltest::run_tool("skls", {});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, " -rw-r--r--  " + size_of("src/main.c") + "  Jul 01 14:00:00  main.c\n");
    // A directory named stands for its entries, "." and ".." only with a.
    r = tooltest::run_tool("skls", {"-a", "e:\\src"});
    ASSERT_EQ(r.status, 0) << r.out;
    const auto lines = lines_by_name(r.out);
    // The three are main.c, "." and "..": a subdirectory has the dot entries that the drive's root
    // lacks.
    EXPECT_EQ(lines.size(), 3u) << r.out;
    EXPECT_TRUE(lines.count(".") && lines.count("..") && lines.count("main.c")) << r.out;
    // Hidden entries and dot names stay out without a, unless the pattern
    // begins with '.'.
    r = tooltest::run_tool("skls", {"e:\\"});
    ASSERT_EQ(r.status, 0);
    // run is left out for its set-user-id bit: 04000 octal is 0800h, MODE_HIDDEN.
    EXPECT_FALSE(lines_by_name(r.out).count("run")) << r.out;
    EXPECT_FALSE(lines_by_name(r.out).count(".profile")) << r.out;
    r = tooltest::run_tool("skls", {"e:\\.*"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(lines_by_name(r.out).size(), 1u) << r.out;
    EXPECT_TRUE(lines_by_name(r.out).count(".profile")) << r.out;
}

TEST_F(AttrTools, SklsFindsPatternsAndAliasesAndGoesOnPastAPathThatIsNotThere) {
    fill_export();
    mount();
    ::setenv("SKDEBUG", "1", 1);
    // The paths cover a wildcard, a missing name, an alias and a missing directory. In
    // analyse_path the alias, with its mapping character sixth, skips the direct look-up and is
    // matched against DOS names in the search. nosuch.txt is looked up directly and gives message
    // 515; the missing directory must not add a second one.
    tooltest::Run r = tooltest::run_tool("skls", {"e:\\tool?", "e:\\nosuch.txt", "e:\\quart~00.doc", "e:\\no\\x"});
    EXPECT_EQ(r.status, 255) << r.out;  // two paths were not there
    const std::vector<int> numbers = message_numbers(r.out);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 515), 1) << r.out;
    EXPECT_NE(r.out.find("\nDirectory of \"e:\\tool?\"\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nDirectory of \"e:\\quart~00.doc\"\n"), std::string::npos) << r.out;
    const auto lines = lines_by_name(r.out);
    EXPECT_TRUE(lines.count("tool2")) << r.out;
    // "?" stands for exactly one character here, so "tool?" takes tool2 but not tool.
    EXPECT_FALSE(lines.count("tool")) << r.out;
    EXPECT_TRUE(lines.count("Quarterly Report.document")) << "the alias names it: " << r.out;
    EXPECT_EQ(lines.size(), 2u) << r.out;
    // A path above the root, and a drive the redirector does not serve.
    r = tooltest::run_tool("skls", {"e:\\..\\x"});
    EXPECT_EQ(r.status, 255);
    // resolve_remote_path reports the climb above the root as -3, which analyse_path turns into
    // message 512 before any request is sent.
    EXPECT_EQ(message_numbers(r.out), std::vector<int>{512}) << r.out;
    r = tooltest::run_tool("skls", {"c:\\"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{3133, 3134})) << r.out;
    r = tooltest::run_tool("skls", {"-z"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out).front(), 791) << r.out;
}

TEST_F(AttrTools, SkchmodChangesExactlyTheModesTheHostThenShows) {
    fill_export();
    mount();
    // want names the files that must change and also neighbours that must not, each with the mode
    // expected after the step.
    struct Step {
        std::vector<std::string> args;
        std::map<std::string, mode_t> want;
    };
    // The steps build on each other's results. "u=rw" turns 02750 into 02650, keeping
    // set-group-id; "+x" turns 0644 into 0755. "a=r" on "*.c" stays in the root, so src/main.c
    // keeps the 0755 from the step before. "4000" replaces the whole mode and makes tool2 a hidden
    // entry.
    const std::vector<Step> steps = {
        {{"640", "e:\\notes.txt"}, {{"notes.txt", 0640}, {"tool", 02750}, {"tool2", 02740}}},
        {{"u=rw", "e:\\tool"}, {{"tool", 02650}, {"tool2", 02740}}},
        {{"go-w,o+r", "e:\\tmp"}, {{"tmp", 01777}}},  // a directory stands for its (no) entries
        {{"+x", "e:\\src"}, {{"src/main.c", 0755}, {"src", 0755}}},
        {{"a=r", "e:\\*.c"}, {{"verylongname.c", 0444}, {"src/main.c", 0755}}},
        {{"g+w", "e:\\quart~00.doc"}, {{"Quarterly Report.document", 0660}}},
        {{"4000", "e:\\tool2"}, {{"tool2", 04000}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.args[0] + " " + s.args[1]);
        const tooltest::Run r = tooltest::run_tool("skchmod", s.args);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        for (const auto& [name, mode] : s.want) EXPECT_EQ(mode_of(name), mode) << name;
    }
    EXPECT_EQ(mode_of("run"), 04755u) << "hidden entries are never changed";
    EXPECT_EQ(mode_of("latest"), 0777u & mode_of("latest"));
}

TEST_F(AttrTools, SkchmodRefusesBadModesEntryByEntryAndLeavesDotEntriesAlone) {
    fill_export();
    mount();
    ::setenv("SKDEBUG", "1", 1);
    const std::vector<std::pair<std::string, int>> refused = {
        {"10000", 630}, {"u+rg+w", 631}, {"r", 632}, {"+rz", 633}};
    for (const auto& [mode, message] : refused) {
        SCOPED_TRACE(mode);
        const tooltest::Run r = tooltest::run_tool("skchmod", {mode, "e:\\notes.txt", "e:\\tool"});
        EXPECT_EQ(r.status, 255) << r.out;
        // The refusal is printed for each of the two entries, so the same number appears twice and
        // neither file changes.
        EXPECT_EQ(message_numbers(r.out), (std::vector<int>{message, message})) << r.out;
        EXPECT_EQ(mode_of("notes.txt"), 0644u);
        EXPECT_EQ(mode_of("tool"), 02750u);
    }
    const mode_t root = mode_of(".");
    tooltest::Run r = tooltest::run_tool("skchmod", {"700", "e:\\src\\.*"});
    // The pattern matches "." and "..", but the search skips them, so its count stays 0 and it
    // ends with message 520. The modes of src and of the export root show that neither was
    // changed.
    EXPECT_EQ(message_numbers(r.out), std::vector<int>{520}) << r.out;
    EXPECT_EQ(mode_of("src"), 0755u);
    EXPECT_EQ(mode_of("."), root);
    // One argument: the usage, and a failure; but the version and the help
    // alone are answers.
    r = tooltest::run_tool("skchmod", {"644"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{600, 601, 602, 603, 604, 605})) << r.out;
    // The option is compared without regard to case, and the banner says SKLS for both tools.
    r = tooltest::run_tool("skchmod", {"-VERSION"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Halcyra  SKLS 4.00  08/10/95 02:50");
    // Help is recognised by a "?" as the first or second character of a lone argument, so "/?" and
    // "-?" both work. It needs the message catalogue but not the redirector.
    r = tooltest::run_tool("skchmod", {"/?"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{600, 601, 602, 603, 604, 605})) << r.out;
}

}  // namespace
