// The record dump and the job log, as a user reads them (catalogue numbers
// shown, SKDEBUG-style, before each text).
#include "printer_dump.h"

#include <gtest/gtest.h>

#include "msg_catalogue.h"
#include "print_dispatch.h"
#include "print_run.h"
#include "printer_entry.h"
#include "print_test_support.h"

using namespace printtest;
using sk::PRINTER_ENTRY;

namespace {

// Every test starts from the same record: a default one turned into a set-up printer in slot 2.
// With the catalogue open and message numbers shown, the expected output can be compared as a list
// of numbers first and as exact text only where the layout matters.
class PrinterDump : public ::testing::Test {
protected:
    void SetUp() override {
        // The trace switch that one test turns on lives in the shared run state, so that state is
        // dropped before and after each test.
        print_forget_run();
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        // A fatal failure here makes gtest skip the test body, so no test compares output made
        // without the catalogue.
        ASSERT_EQ(msg_file_open("skerry.msg"), 0);
        msg_set_debug(true);
        // This overwrites the whole record, so it has to come before the fields set below.
        default_printer_entry(r_);
        sk::set_field_text(r_.prn_name, "laser");
        sk::set_field_text(r_.prn_host, "printhost");
        sk::set_field_text(r_.prn_printer, "lp0");
        sk::set_field_text(r_.prn_user, "alice");
        sk::set_field_text(r_.prn_spool_file, "default2");
        r_.prn_device = 2;
        r_.prn_state = sk::PRNS_SET_UP;
    }
    void TearDown() override {
        msg_set_debug(false);
        print_forget_run();
        ::unsetenv("MORAVMSG");
    }
    // Calls f at once with stdout captured and returns what it printed; the lambdas may therefore
    // capture locals by reference.
    template <class F>
    std::string out(F f) {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
    PRINTER_ENTRY r_;
};

TEST_F(PrinterDump, ARecordNotSetUpShowsNothing) {
    // The names and the device stay filled in, so the silence expected here depends on the state
    // alone.
    r_.prn_state = 0;
    EXPECT_EQ(out([&] { dump_printer_entry(&r_); }), "");
    EXPECT_EQ(out([&] { print_job_log(&r_); }), "");
    EXPECT_EQ(out([] { dump_printer_entry(nullptr); }), "");
}

TEST_F(PrinterDump, Version1PrinterShowsItsTextsRulesAndState) {
    const std::string text = out([&] { dump_printer_entry(&r_); });
    // The order of the numbers is checked too. 5420 is the slot message for device 2, the second
    // entry of the slot message table.
    EXPECT_EQ(message_numbers(text),
              (std::vector<int>{5405, 5407, 5409, 5410, 5413, 5415, 5418, 5420, 5423, 5427, 5429, 5431, 5439, 5440,
                                5443, 5510, 5429}));
    EXPECT_NE(text.find("[5405]Printer record:     [laser]\n"), std::string::npos) << text;
    // The nine characters of "printhost" and 23 blanks make a value column of 32.
    EXPECT_NE(text.find("[5407]Server:             printhost" + std::string(23, ' ') + "\n"), std::string::npos)
        << text;
    // The 30 seconds are the default timer, which SetUp leaves as it was.
    EXPECT_NE(text.find("[5431]Idle time-out:      30 sec\n\n"), std::string::npos) << text;
}

TEST_F(PrinterDump, Version2PrinterShowsItsQueueSettings) {
    r_.prn_state = sk::PRNS_SET_UP | sk::PRNS_PCNFSD_V2 | sk::PRNS_SPOOL_MOUNTED | sk::PRNS_CAPTURING | 0x80;
    r_.prn_when = sk::PRNW_EOF | sk::PRNW_FILE_JOB;
    r_.prn_qpos.set(4);
    // The field counts the copies beyond the first, so a stored 2 is expected to be shown as 3.
    r_.prn_copies.set(2);
    sk::set_field_text(r_.prn_jobid, "77");
    const std::string text = out([&] { dump_printer_entry(&r_); });
    EXPECT_EQ(message_numbers(text),
              (std::vector<int>{5405, 5407, 5409, 5410, 5413, 5415, 5418, 5420, 5423, 5425, 5428, 5429, 5432, 5416,
                                5433, 5434, 5437, 5554, 5438, 5439, 5440, 5442, 5444, 5445, 5446, 5429}));
    EXPECT_NE(text.find("[5437]Queue position:     4\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[5554]Job id:             77\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[5438]Copies:             3\n"), std::string::npos) << text;
}

TEST_F(PrinterDump, TraceShowsTheSpoolMount) {
    print_run().trace = true;
    r_.prn_state = sk::PRNS_SET_UP | sk::PRNS_SPOOL_MOUNTED;
    // Consecutive byte values make both the order and the line break after 16 bytes visible in the
    // dump.
    for (int i = 0; i < 32; ++i) r_.prn_fhandle[i] = static_cast<uint8_t>(i);
    r_.prn_fattr.nlink.set(2);
    r_.prn_fattr.uid.set(1001);
    sk::set_field_text(r_.path, "//127.0.0.1/export/spool");
    r_.ipaddr.set(0x7F000001);
    // Three bytes of authentication data are expected: the ab set below and two zeros from the
    // default record.
    r_.auth_size.set(3);
    r_.prn_auth[0] = 0xAB;
    const std::string text = out([&] { dump_printer_entry(&r_); });
    EXPECT_NE(text.find("mount directory file handle:\n00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \n10 11"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\nmount directory attributes\nnlink=      2\nuid=        1001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\npath=       //127.0.0.1/export/spool\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ipaddr=     127.0.0.1\nauth_size=  3\n\nauthentication information:\nab 00 00 "),
              std::string::npos)
        << text;
}

// The log is a ring read from its start index; the time between two
// entries is shown in seconds, a failure with its status text.
TEST_F(PrinterDump, JobLogStartsAtItsIndexAndWraps) {
    // Starting at 15 makes the second entry come from index 0, so the wrap is exercised at once.
    r_.prn_log_start.set(15);
    // Stamps count fifths of a second: from 100 to 150 is 50 fifths, shown as 10 seconds.
    auto put = [&](int i, uint8_t kind, uint8_t status, uint16_t fifths) {
        r_.prn_log[i].kind = kind;
        r_.prn_log[i].status = status;
        r_.prn_log[i].stamp.set(fifths);
    };
    put(15, sk::PRNLOG_STARTED, 0, 100);
    put(0, sk::PRNLOG_END_TIMEOUT, 0, 150);
    put(1, sk::PRNLOG_PRINTED, 3, 160);
    put(2, sk::PRNLOG_WRITE_FAILED, 28, 170);
    const std::string text = out([&] { print_job_log(&r_); });
    // PR_START's status 3 is a print job state, a write's 28 an NFS status.
    EXPECT_EQ(message_numbers(text), (std::vector<int>{5405, 5513, 5379, 5519, 5522, 5379, 5514, 5553, 4555, 5578,
                                                       5379, 5516, 5553, 4555, 4951, 5379}));
    // The text is cut before the third entry so that the first two can be compared exactly. Index
    // 15 is shown as 0) and index 0 as 1).
    EXPECT_EQ(text.substr(0, text.find("2)")), "[5405]Printer record:     [laser]\n"
                                                "0)  [5513] job started[5379]\n"
                                                "1)  [5519] job ended by time-out 10 [5522]seconds[5379]\n");
    EXPECT_NE(text.find("2)  [5514] job handed to the server[5553] status 3[4555]"), std::string::npos) << text;
}

}  // namespace
