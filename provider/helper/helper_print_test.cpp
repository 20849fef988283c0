// The print of one spool file through ports of the test: the records the
// LPR library gets from the mount entry, the Retry/Cancel answers, and
// which roads keep the spool file.
#include "helper_print.h"

#include "helper_args.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using namespace skhelper;

// What LPR_Print was handed, copied out of the records.
struct SeenCall {
    std::string file, host, printer, job_class, user, local_host;
    uint16_t copies = 0;
    char format = 0;
    // The flags start at -1, a value the fillers do not write, so a field that was not copied
    // cannot pass for a 0 or 1.
    int32_t no_banner = -1, control_first = -1, probe = -1, reply_timeout = 0, show = -1;
    bool job_name_null = false;
};

// Plays the platform from scripted answers and records what it was asked. A test sets the entry
// and the queues before the call and reads the recorded lists afterwards; with nothing scripted,
// the print succeeds at the first attempt.
class FakePorts : public PrintPorts {
public:
    std::string windows = "C:\\WINDOWS";
    uint32_t entry_status = 0;
    sk::MNT_ENTRY entry{};
    std::deque<uint16_t> results;  // LPR_Print's answers, then 0
    std::deque<RetryAnswer> answers;
    std::vector<SeenCall> calls;
    std::vector<std::string> deleted, said;
    // Lies outside 0 to 255, so it shows that mount_entry was not reached.
    unsigned asked_index = 999;
    int asked = 0;

    std::string windows_directory() override { return windows; }
    uint32_t mount_entry(unsigned index, sk::MNT_ENTRY& e) override {
        asked_index = index;
        e = entry;
        return entry_status;
    }
    uint16_t lpr_print(sk::jobarg& j, sk::commonarg& c) override {
        // The texts are copied because the records point into the LprCall local to
        // print_spool_file, which is gone by the time the test looks.
        SeenCall s;
        s.file = j.file;
        s.host = j.host;
        s.printer = j.printer;
        // A std::string cannot be built from a null pointer, so a null class is recorded as a word
        // the test can compare.
        s.job_class = j.job_class ? j.job_class : "(none)";
        s.job_name_null = j.job_name == nullptr;
        s.copies = j.copies;
        s.format = j.format;
        s.no_banner = j.no_banner;
        s.control_first = j.control_first;
        s.probe = j.probe;
        s.user = c.user;
        s.local_host = c.local_host;
        s.reply_timeout = c.reply_timeout;
        s.show = c.show_wait_dialog;
        calls.push_back(s);
        // Set even when the call succeeds: print_spool_file has to go by the returned value, not
        // by this field.
        c.errorcode = 4915;
        if (results.empty()) return 0;
        const uint16_t r = results.front();
        results.pop_front();
        return r;
    }
    RetryAnswer ask_retry() override {
        ++asked;
        // Cancel is the answer once the script runs out, so a test with too few answers still
        // leaves the retry loop.
        const RetryAnswer a = answers.empty() ? RetryAnswer::cancel : answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    }
    bool delete_file(const std::string& path) override {
        deleted.push_back(path);
        return true;
    }
    void say(const std::string& text) override { said.push_back(text); }
};

// An entry that passes every check of fill_print. Tests start from it and change only what they
// are about, so a different outcome comes from that change.
sk::MNT_ENTRY lpr_entry() {
    sk::MNT_ENTRY e{};
    e.mnt_state = sk::MNT_IN_USE;
    e.mnt_kind = sk::MNTK_PRINTER | sk::MNTK_LOCAL_DEVICE;
    // Host order with the first number in the top byte: 0x0A, 0x01, 0x02, 0x03 read as 10.1.2.3.
    e.mnt_addr.set(0x0A010203);
    e.mnt_timeout.set(50);
    e.mnt_print_kind.set(sk::MNT_PRINT_LPR);
    sk::set_field_text(e.mnt_printer, "laser");
    sk::set_field_text(e.mnt_user, "alice");
    return e;
}

// Nine characters stand before 'b' and 'c', which puts these two where spool_index looks for the
// index: 16 x 1 + 2 = 18.
const std::string kName = "sk0000007bc.spl";
const std::string kPath = "C:\\WINDOWS\\spool\\sk0000007bc.spl";

// Each row gives the entry's settings and then what the LPR library must receive. The rows cover
// the replaced values (copies 0, an empty class, an empty user) and the print flags, where
// MNTP_BANNER is turned round: set, it gives no_banner 0.
TEST(PrintSpoolFile, TheEntrysSettingsBecomeTheJob) {
    struct Case {
        uint32_t flags;
        uint16_t copies;
        const char* cls;
        const char* user;
        char want_format;
        int32_t want_no_banner, want_control_first;
        uint16_t want_copies;
        const char *want_class, *want_user;
    } cases[] = {
        {0, 0, "", "alice", 'f', 1, 0, 1, "(none)", "alice"},  // copies 0 prints one; no class, no "C" line
        {sk::MNTP_FORMAT_V | sk::MNTP_BANNER | sk::MNTP_CONTROL_FIRST, 3, "Z", "", 'v', 0, 1, 3, "Z", "nobody"},
        {sk::MNTP_BANNER, 1, "accounts", "bob", 'f', 0, 0, 1, "accounts", "bob"},
    };
    for (const Case& c : cases) {
        // Fresh ports for each row, so the counts of calls and deletions start at nothing.
        FakePorts ports;
        ports.entry = lpr_entry();
        ports.entry.mnt_print_flags.set(c.flags);
        ports.entry.mnt_copies.set(c.copies);
        sk::set_field_text(ports.entry.mnt_class, c.cls);
        sk::set_field_text(ports.entry.mnt_user, c.user);
        EXPECT_EQ(print_spool_file(kName, "pc1.example.com", ports), 1);
        EXPECT_EQ(ports.asked_index, 18u);  // 'b' and 'c'
        // Asserted rather than expected, because calls[0] is read next and must exist.
        ASSERT_EQ(ports.calls.size(), 1u);
        const SeenCall& s = ports.calls[0];
        EXPECT_EQ(s.file, kPath);
        EXPECT_EQ(s.host, "10.1.2.3");
        EXPECT_EQ(s.printer, "laser");
        EXPECT_EQ(s.copies, c.want_copies);
        EXPECT_EQ(s.format, c.want_format);
        EXPECT_EQ(s.no_banner, c.want_no_banner);
        EXPECT_EQ(s.control_first, c.want_control_first);
        EXPECT_EQ(s.probe, 0);
        EXPECT_EQ(s.job_class, c.want_class);
        EXPECT_TRUE(s.job_name_null);
        EXPECT_EQ(s.user, c.want_user);
        EXPECT_EQ(s.local_host, "pc1.example.com");
        EXPECT_EQ(s.reply_timeout, 10000);  // 50 fifths x 200 ms
        EXPECT_EQ(s.show, 0);
        EXPECT_EQ(ports.deleted, std::vector<std::string>{kPath});
    }
}

TEST(PrintSpoolFile, RetrySendsTheWholeJobAgainAndCancelDeletes) {
    FakePorts ports;
    ports.entry = lpr_entry();
    // Two failures, after which the empty queue answers 0: three calls in all and two questions,
    // with the file deleted once after the last call.
    ports.results = {59, 59};
    ports.answers = {RetryAnswer::retry, RetryAnswer::retry};
    EXPECT_EQ(print_spool_file(kName, "pc1", ports), 1);
    EXPECT_EQ(ports.calls.size(), 3u);
    EXPECT_EQ(ports.asked, 2);
    EXPECT_EQ(ports.said, (std::vector<std::string>{"Couldn't print file " + kPath + "\n",
                                                     "Couldn't print file " + kPath + "\n"}));
    EXPECT_EQ(ports.deleted.size(), 1u);

    // A second set of ports, so that nothing from the retry half is counted. Cancel ends the loop
    // after one failed call, yet the result is 1 and the file is deleted, as after a success.
    FakePorts cancel;
    cancel.entry = lpr_entry();
    cancel.results = {59};
    cancel.answers = {RetryAnswer::cancel};
    EXPECT_EQ(print_spool_file(kName, "pc1", cancel), 1);
    EXPECT_EQ(cancel.calls.size(), 1u);
    EXPECT_EQ(cancel.deleted, std::vector<std::string>{kPath});
}

// Found as: when the Retry/Cancel text could not be had the job stopped and
// the spool file was deleted, though the user had chosen nothing.
TEST(PrintSpoolFile, WithoutTheQuestionTheSpoolFileIsKept) {
    FakePorts ports;
    ports.entry = lpr_entry();
    ports.results = {59};
    // The same failed call as in the cancel case; only the answer differs, and it turns the result
    // to 0 and leaves the file in place.
    ports.answers = {RetryAnswer::no_text};
    EXPECT_EQ(print_spool_file(kName, "pc1", ports), 0);
    EXPECT_EQ(ports.calls.size(), 1u);
    EXPECT_TRUE(ports.deleted.empty());
}

// Each row breaks one thing in an otherwise usable setup and names the one text that must be said.
// In all of them the job has to stop before LPR_Print and before the deletion.
TEST(PrintSpoolFile, AnUnusableEntryKeepsTheFileWithItsText) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and get the ports
        // they change as an argument.
        void (*spoil)(FakePorts&);
        std::string text;
    } cases[] = {
        {"unreadable", [](FakePorts& p) { p.entry_status = 241; }, "Couldn't get mount entry\n"},
        {"not in use", [](FakePorts& p) { p.entry.mnt_state = 0; }, "Mount entry is not in use\n"},
        {"a disk", [](FakePorts& p) { p.entry.mnt_kind = sk::MNTK_LOCAL_DEVICE; }, "Mount entry is not for a spooled printer\n"},
        {"an NFS printer", [](FakePorts& p) { p.entry.mnt_print_kind.set(0); }, "Mount entry is not for an LPR printer\n"},
        {"no Windows directory", [](FakePorts& p) { p.windows.clear(); }, "Windows directory name is too long for buffer\n"},
        {"a Windows directory too long", [](FakePorts& p) { p.windows = "C:\\" + std::string(250, 'w'); },
         "Windows directory name is too long for buffer\n"},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, as the expectations below are the same for
        // each row.
        SCOPED_TRACE(c.what);
        FakePorts ports;
        ports.entry = lpr_entry();
        // Applied after the good entry is in place; the other way round, lpr_entry would overwrite
        // the damage.
        c.spoil(ports);
        EXPECT_EQ(print_spool_file(kName, "pc1", ports), 0);
        EXPECT_TRUE(ports.calls.empty());
        EXPECT_TRUE(ports.deleted.empty());
        EXPECT_EQ(ports.said, std::vector<std::string>{c.text});
    }
}

TEST(PrintSpoolFile, AFailedDeleteIsSaid) {
    // Takes everything else from FakePorts, so the print itself succeeds and the delete is the one
    // step that fails.
    struct NoDelete : FakePorts {
        bool delete_file(const std::string&) override { return false; }
    } ports;
    ports.entry = lpr_entry();
    // Still 1, because the job was printed; the file left behind is only reported.
    EXPECT_EQ(print_spool_file(kName, "pc1", ports), 1);
    EXPECT_EQ(ports.said, std::vector<std::string>{"Couldn't delete spool file " + kPath + "\n"});
}

TEST(ProbeArgs, AProbeAsksAsNobodyWithinASecond) {
    LprCall call;
    // 0x7F000001 has the bytes 127, 0, 0 and 1. The expectations read the records, not the
    // strings, so they also show that fill_probe has called bind.
    fill_probe(0x7F000001, "q1", "pc1", call);
    EXPECT_STREQ(call.job.file, "CON");
    EXPECT_STREQ(call.job.host, "127.0.0.1");
    EXPECT_STREQ(call.job.printer, "q1");
    EXPECT_EQ(call.job.copies, 1);
    EXPECT_EQ(call.job.format, 'v');
    EXPECT_EQ(call.job.job_class, nullptr);
    EXPECT_EQ(call.job.no_banner, 1);
    EXPECT_EQ(call.job.control_first, 0);
    EXPECT_EQ(call.job.probe, 1);
    EXPECT_STREQ(call.common.user, "nobody");
    EXPECT_STREQ(call.common.local_host, "pc1");
    EXPECT_EQ(call.common.reply_timeout, 1000);
    EXPECT_EQ(call.common.lpr_timeout, 60);
    EXPECT_EQ(call.common.show_wait_dialog, 0);
    EXPECT_EQ(call.common.errorcode, 0);
}

}  // namespace
