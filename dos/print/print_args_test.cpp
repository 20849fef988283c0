// The command words, the direct argument forms and SKMNT's start-up
// settings, without a redirector or a server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "dos_drives.h"
#include "ini_file.h"
#include "msg_catalogue.h"
#include "print_direct_args.h"
#include "print_dispatch.h"
#include "print_test_support.h"
#include "print_words.h"
#include "printer_entry.h"
#include "skmnt_start.h"

using namespace printtest;
using sk::PRINTER_ENTRY;

namespace {

// Case does not count, and where several table words fit, the first wins: "-" finds "-?". An empty
// word finds nothing, nor does one that runs past a table word, such as "yes no".
TEST(PrintWords, AWordStandsForTheFirstTableWordItBegins) {
    struct Case { const char* table; const char* word; const char* found; };
    for (auto k : {Case{kOptionWords, "-c", "-comment"}, Case{kOptionWords, "-", "-?"}, Case{kOptionWords, "-x", ""},
                   Case{kOptionWords, "-LIST", "-list"}, Case{kFirstCommands, "un", "unmount"},
                   Case{kFirstCommands, "mount", "mount"}, Case{kFirstCommands, "ount", ""},
                   Case{kSecondCommands, "Job", "job-queue"}, Case{kSecondCommands, "servers", ""},
                   Case{kJobQueueWords, "s", "start"}, Case{kJobQueueWords, "status", ""},
                   Case{kServerWords, "l", "list"}, Case{kAllWord, "a", "all"}, Case{kAllWord, "", ""},
                   Case{kYesNoWords, "y", "yes"}, Case{kYesNoWords, "yes no", ""}}) {
        EXPECT_EQ(table_word(k.table, k.word), k.found) << k.word;
    }
}

// Runs parse_direct_arguments against a message file and a small settings file of its own. The
// run's state, the debug switch and the environment are process-wide, so TearDown puts them back
// for the tests that follow.
class DirectForms : public ::testing::Test {
protected:
    void SetUp() override {
        print_forget_run();
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        // A fatal failure here makes googletest skip the test body, while TearDown still runs.
        ASSERT_EQ(msg_file_open("skerry.msg"), 0);
        msg_set_debug(true);
        const std::string ini = (m_.dir() / "morav.ini").string();
        // The temporary stream closes at the end of this statement, so the settings are on disk
        // before MORAV names the file.
        std::ofstream(ini) << "[morav general]\nhost-name = pc1\n";
        ::setenv("MORAV", ini.c_str(), 1);
    }
    void TearDown() override {
        msg_set_debug(false);
        print_forget_run();
        ::unsetenv("MORAVMSG");
        ::unsetenv("MORAV");
    }
    // Parses the words; the result and the messages printed.
    int parse(int type, std::vector<std::string> words, std::vector<int>* shown = nullptr) {
        // Record and work area start afresh on each call, so a field checked afterwards cannot be
        // left over from an earlier parse.
        default_printer_entry(rec_);
        work_ = PcnfsdWork{};
        std::vector<char*> args;
        // The arguments point into the strings of words, which this function owns by value and
        // which therefore last through the parse.
        for (auto& w : words) args.push_back(w.data());
        testing::internal::CaptureStdout();
        const int rc = parse_direct_arguments(type, args, rec_, work_);
        const auto numbers = message_numbers(testing::internal::GetCapturedStdout());
        // The numbers replace what the vector held, so one vector can serve several calls.
        if (shown) *shown = numbers;
        return rc;
    }
    machine::TempMachine m_;
    PRINTER_ENTRY rec_;
    PcnfsdWork work_;
};

TEST_F(DirectForms, CountsAreCheckedWithoutATrailingDevice) {
    EXPECT_EQ(parse(RT_INFO, {"server", "info", "h"}), 0);
    EXPECT_EQ(sk::field_text(rec_.prn_host), "h");
    // The client name is not among the words; it comes from host-name in the settings file.
    EXPECT_EQ(sk::field_text(rec_.prn_client), "pc1");
    EXPECT_EQ(rec_.prn_state, sk::PRNS_SET_UP);
    // After the host, info takes a comment and tolerates one more word; with a sixth word in all,
    // as below, it is refused.
    EXPECT_EQ(parse(RT_INFO, {"server", "info", "h", "why", "ignored"}), 0);
    EXPECT_EQ(sk::field_text(rec_.prn_comment), "why");
    EXPECT_EQ(parse(RT_INFO, {"server", "info", "h", "a", "b", "c"}), -1);
    EXPECT_EQ(parse(RT_LIST, {"server", "list", "h", "x"}), -1);
    // A closing LPT word is taken as the device, in either case: LPT3 sets 3, and lpt2 further
    // down sets 2.
    EXPECT_EQ(parse(RT_STATUS, {"printer", "status", "host", "laser", "LPT3"}), 0);
    EXPECT_EQ(rec_.prn_device, 3);
    EXPECT_EQ(sk::field_text(rec_.prn_printer), "laser");
    EXPECT_EQ(parse(RT_STATUS, {"printer", "status", "host"}), -1);
    EXPECT_EQ(parse(RT_FILE, {"file", "report.txt", "host", "laser", "lpt2"}), 0);
    EXPECT_EQ(rec_.prn_device, 2);
}

TEST_F(DirectForms, QueueFieldsAndTheirMessages) {
    // The last word says whether only the user's own jobs are wanted, and may be shortened or in
    // capitals: "NO" gives 0, "y" gives 1.
    EXPECT_EQ(parse(RT_QUEUE, {"job-queue", "list", "h", "laser", "bob", "NO"}), 0);
    EXPECT_EQ(rec_.prn_mine.get(), 0);
    EXPECT_EQ(sk::field_text(rec_.prn_user), "bob");
    EXPECT_EQ(parse(RT_QUEUE, {"job-queue", "list", "h", "laser", "bob", "y"}), 0);
    EXPECT_EQ(rec_.prn_mine.get(), 1);
    std::vector<int> shown;
    EXPECT_EQ(parse(RT_QUEUE, {"job-queue", "list", "h", "laser", "bob", "maybe"}, &shown), -1);
    // The order counts as well: an unknown word brings two messages, an empty one a single message
    // of its own.
    EXPECT_EQ(shown, (std::vector<int>{5456, 5457}));
    EXPECT_EQ(parse(RT_QUEUE, {"job-queue", "list", "h", "laser", "bob", ""}, &shown), -1);
    EXPECT_EQ(shown, (std::vector<int>{5458}));
    EXPECT_EQ(parse(RT_REQUEUE, {"job-queue", "requeue", "h", "laser", "bob", "41", "3"}), 0);
    EXPECT_EQ(rec_.prn_qpos.get_signed(), 3);
    EXPECT_EQ(sk::field_text(rec_.prn_jobid), "41");
    EXPECT_EQ(parse(RT_REQUEUE, {"job-queue", "requeue", "h", "laser", "bob", "41", "up"}, &shown), -1);
    EXPECT_EQ(shown, (std::vector<int>{5459}));
    EXPECT_EQ(parse(RT_START, {"job-queue", "start", "h", "laser", "alice", "job.prn", "-x", "3", "note"}), 0);
    EXPECT_EQ(sk::field_text(rec_.prn_spool_file), "job.prn");
    EXPECT_EQ(sk::field_text(rec_.prn_options), "-x");
    EXPECT_EQ(rec_.prn_copies.get(), 2);
    EXPECT_EQ(sk::field_text(rec_.prn_comment), "note");
}

TEST_F(DirectForms, MapidKindsAndAlertText) {
    // The kind decides where the last word goes: 2 keeps it as a name in text, 0 reads it as a
    // number into map_id.
    EXPECT_EQ(parse(RT_MAPID, {"server", "mapid", "h", "2", "alice"}), 0);
    EXPECT_EQ(work_.map_kind, 2);
    EXPECT_STREQ(work_.text, "alice");
    EXPECT_EQ(parse(RT_MAPID, {"server", "mapid", "h", "0", "1001"}), 0);
    EXPECT_EQ(work_.map_kind, 0);
    EXPECT_EQ(work_.map_id, 1001);
    std::vector<int> shown;
    // Each case fails at a different check: a kind that is no number, a kind above 3, and a name
    // where kind 1 needs a number.
    for (auto k : {std::pair<std::vector<std::string>, int>{{"server", "mapid", "h", "x", "1"}, 5460},
                   {{"server", "mapid", "h", "4", "1"}, 5461},
                   {{"server", "mapid", "h", "1", "staff"}, 5462}}) {
        EXPECT_EQ(parse(RT_MAPID, k.first, &shown), -1);
        EXPECT_EQ(shown, std::vector<int>{k.second});
    }
    const std::string long_text(600, 'm');
    // An alert text that is too long is cut to the field, leaving room for its NUL, and is not
    // refused. The expected length follows the field's size.
    EXPECT_EQ(parse(RT_ALERT, {"server", "alert", "h", "laser", "alice", long_text}), 0);
    EXPECT_EQ(std::string(work_.text), long_text.substr(0, sizeof work_.text - 1));
}

TEST_F(DirectForms, WithoutHostNameThereIsNoClient) {
    // Opening the stream empties the file SetUp wrote, so the section remains but host-name is
    // gone. ini_close follows the rewrite, so that the parse works from the new contents.
    std::ofstream(std::getenv("MORAV")) << "[morav general]\ndomain = x\n";
    ini_close();
    std::vector<int> shown;
    EXPECT_EQ(parse(RT_INFO, {"server", "info", "h"}, &shown), -1);
    EXPECT_EQ(shown, (std::vector<int>{5455}));
}

// These tests change PATH and the program directory, which belong to the whole process. PATH is
// copied in SetUp, since the pointer from getenv may not survive a later setenv.
class SkmntStart : public ::testing::Test {
protected:
    void TearDown() override {
        ::unsetenv("MORAVMSG");
        ::unsetenv("MORAV");
        if (had_path_) ::setenv("PATH", path_.c_str(), 1);
        dos::set_program_directory("");
    }
    void SetUp() override {
        if (const char* p = std::getenv("PATH")) path_ = p, had_path_ = true;
    }
    std::string path_;
    // Tells a PATH that was unset from one that was set but empty.
    bool had_path_ = false;
    machine::TempMachine m_;
};

TEST_F(SkmntStart, TheChildEnvironmentHasExactlyTwoBoundedEntries) {
    dos::set_program_directory("/opt/skerry/bin");
    ::unsetenv("MORAVMSG");
    ::unsetenv("MORAV");
    std::vector<std::string> env;
    ASSERT_TRUE(skmnt_environment(env));
    // Without MORAVMSG the program directory stands in, with a slash added; without MORAV the
    // entry is still there, with nothing after the equals sign. The same vector is passed again
    // below and must hold two entries, not four.
    EXPECT_EQ(env, (std::vector<std::string>{"MORAVMSG=/opt/skerry/bin/", "MORAV="}));
    ::setenv("MORAVMSG", "C:\\NET\\", 1);
    ::setenv("MORAV", "C:\\NET\\MORAV.INI", 1);
    ASSERT_TRUE(skmnt_environment(env));
    EXPECT_EQ(env, (std::vector<std::string>{"MORAVMSG=C:\\NET\\", "MORAV=C:\\NET\\MORAV.INI"}));
    // An entry has 80 bytes with its NUL; a longer value is not cut.
    ::setenv("MORAV", std::string(79 - 6, 'x').c_str(), 1);
    // "MORAV=" is 6 characters, so 73 more make 79 and the NUL fills the 80 bytes. One character
    // more needs 81 and the whole call fails.
    EXPECT_TRUE(skmnt_environment(env));
    ::setenv("MORAV", std::string(80 - 6, 'x').c_str(), 1);
    EXPECT_FALSE(skmnt_environment(env));
}

TEST_F(SkmntStart, SkmntIsLookedForOnThePathThenBesideSkprintNeverInTheCurrentDirectory) {
    dos::set_program_directory("/opt/skerry/bin");
    ::setenv("PATH", "C:\\DOS;C:\\NET\\", 1);
    // PATH is split at semicolons, and a directory that already ends in a backslash gets no second
    // one. The program directory comes last, and is the sole candidate when PATH is unset.
    EXPECT_EQ(skmnt_candidates(), (std::vector<std::string>{"C:\\DOS\\skmnt", "C:\\NET\\skmnt", "/opt/skerry/bin/skmnt"}));
    ::unsetenv("PATH");
    EXPECT_EQ(skmnt_candidates(), (std::vector<std::string>{"/opt/skerry/bin/skmnt"}));
    // A program of that name in the current directory is not run.
    fs::create_directories(machine::drive_root('c'));
    std::ofstream(machine::drive_root('c') / "skmnt") << "#!/bin/sh\nexit 0\n";
    // The script is made executable and would exit with 0, so the -1 below cannot come from a file
    // that could not run. PATH is still unset and the program directory names a place that was not
    // created, which leaves no candidate to start.
    fs::permissions(machine::drive_root('c') / "skmnt", fs::perms::owner_all);
    dos::set_program_directory((m_.dir() / "nowhere").string());
    EXPECT_EQ(start_skmnt({"skmnt"}), -1);
}

}  // namespace
