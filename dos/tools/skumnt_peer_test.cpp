// SKUMNT against the driver stand-in, with drives installed as the mount
// tool installs them and no mount daemon behind them (the port mapper
// answers that none is registered): each form, the questions and the exit
// statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "printer.h"
#include "printer_slots.h"
#include "redirector_test_support.h"
#include "unmount_helpers.h"

namespace {

using tooltest::in_order;
using tooltest::message_numbers;
using tooltest::without_numbers;
using Numbers = std::vector<int>;

// Lets a test put drives into the redirector directly and then look at what it still holds after
// the tool has run.
class Skumnt : public tooltest::ToolPc {
protected:
    void drive(char letter, const char* name, int open_files = 0) {
        sk::MNT_ENTRY e = tooltest::drive_entry(letter, name, "//127.0.0.1/export");
        e.mnt_open_files.set(static_cast<uint16_t>(open_files));
        // ASSERT_EQ leaves just this helper when it fails, and needs a void function to do so.
        ASSERT_EQ(tooltest::install(e), 0);
    }
    bool mounted(char letter) { return !tooltest::held_bytes(letter).empty(); }
};

// The drive goes even though the server did not take the unmount: 437 and 438 name the server, 418
// and 419 still report success and the status is 0.
TEST_F(Skumnt, ADriveIsUnmountedAndTheServerThatDidNotTakeItIsNamed) {
    drive('e', "docs");
    const tooltest::Run r = run("skumnt", {"E:"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out), (Numbers{427, 428, 429, 437, 438, 418, 419}));
    const std::string text = without_numbers(r.out);
    EXPECT_NE(text.find("Unmounting docs from drive E:"), std::string::npos) << text;
    EXPECT_NE(text.find("The server 127.0.0.1 did not take"), std::string::npos) << text;
    EXPECT_FALSE(mounted('e'));
}

// unmount_letter hands the status 241 on as the exit status. The drive is printed from the
// lower-cased argument, so as d: and not D:.
TEST_F(Skumnt, ALocalDriveIsNoNetworkDrive) {
    const tooltest::Run r = run("skumnt", {"d:"});
    EXPECT_EQ(r.status, 241);
    EXPECT_EQ(message_numbers(r.out), (Numbers{420, 421}));
    EXPECT_NE(without_numbers(r.out).find("Drive d: is not"), std::string::npos) << r.out;
}

TEST_F(Skumnt, AMountNameUnmountsEveryDriveOfThatName) {
    drive('e', "home");
    drive('f', "docs");
    drive('g', "home");
    // umnt_main turns HOME into home before the search, so E: and G: match and F: stays; 418 then
    // comes twice.
    tooltest::Run r = run("skumnt", {"HOME"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(mounted('e'));
    EXPECT_TRUE(mounted('f'));
    EXPECT_FALSE(mounted('g'));
    const Numbers n = message_numbers(r.out);
    EXPECT_EQ(std::count(n.begin(), n.end(), 418), 2);
    // No drive has this name, so the -1 of unmount_name leaves the program as 255.
    r = run("skumnt", {"nosuchname"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (Numbers{415, 416, 417}));
    EXPECT_NE(without_numbers(r.out).find("nosuchname"), std::string::npos);
}

TEST_F(Skumnt, OpenFilesAreAskedAbout) {
    drive('e', "docs", 2);
    // The third argument holds the keys the tool reads. The no comes before unmount_drive is
    // called, so the drive stays.
    tooltest::Run r = run("skumnt", {"e:"}, "n");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (Numbers{251, 253, 402}));
    EXPECT_TRUE(mounted('e'));
    r = run("skumnt", {"e:"}, "xy");  // asked again until yes or no
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(message_numbers(r.out), {251, 253, 402, 251, 253, 402, 427, 418}));
    EXPECT_FALSE(mounted('e'));
    drive('f', "src", 1);
    drive('g', "tmp");
    // -a asks once for the whole set, with 250 and 252 in place of 251 and 253, and a no keeps
    // even G:, which has no open files.
    r = run("skumnt", {"-a"});  // the end of input is a no
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (Numbers{250, 252, 402}));
    EXPECT_TRUE(mounted('f'));
    EXPECT_TRUE(mounted('g'));
    r = run("skumnt", {"-all"}, "Y");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(message_numbers(r.out), {250, 252, 402, 427, 430, 431, 427, 430, 431}));
    EXPECT_FALSE(mounted('f'));
    EXPECT_FALSE(mounted('g'));
}

TEST_F(Skumnt, UnloadUnmountsEverythingAndUnloadsTheRedirector) {
    drive('e', "docs");
    // Under enhanced Windows the unload is refused with 434 before a drive is touched; the flag
    // set below lifts that while Windows still runs.
    machine::set_setting("windows", "enhanced");
    tooltest::Run r = run("skumnt", {"-u"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (Numbers{434}));
    EXPECT_TRUE(mounted('e'));
    sk::SK_INFO info = tooltest::info_now();
    info.flags.set(sk::SKF_UNLOAD_UNDER_WINDOWS);
    ASSERT_EQ(sk_set_info(info), 0);
    r = run("skumnt", {"-u"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(in_order(message_numbers(r.out), {427, 430, 431, 414}));
    // Status 1 means that the redirector is no longer loaded.
    EXPECT_EQ(driver::run_pcdrv({"status"}), 1);
}

TEST_F(Skumnt, ATaskSwitcherIsAskedAboutFirst) {
    drive('e', "docs");
    machine::set_setting("task-switcher", "yes");
    // E: has no open files, so one key is enough: the task switcher's question is the only one
    // asked.
    tooltest::Run r = run("skumnt", {"e:"}, "n");
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (Numbers{400, 401, 402}));
    EXPECT_TRUE(mounted('e'));
    r = run("skumnt", {"e:"}, "y");
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(mounted('e'));
}

TEST_F(Skumnt, UsageVersionAndARedirectorThatRefusesTheTools) {
    tooltest::Run r = run("skumnt", {});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_numbers(r.out), (Numbers{404, 405, 406, 407, 408, 409, 410, 411}));
    // Two arguments are as wrong as none: umnt_main shows the same eight usage messages, 404 to
    // 411, and returns 0.
    r = run("skumnt", {"e:", "f:"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_numbers(r.out).size(), 8u);
    r = run("skumnt", {"-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("SKUMNT 4.00"), std::string::npos) << r.out;
    sk::SK_INFO info = tooltest::info_now();
    info.flags.set(sk::SKF_NO_MOUNT_TOOLS);
    ASSERT_EQ(sk_set_info(info), 0);
    // The flag stops the tool and not this install, so there is a drive that the refused -a has to
    // leave mounted.
    drive('e', "docs");
    r = run("skumnt", {"-a"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(without_numbers(r.out).substr(0, 6), "SKUMNT");
    EXPECT_EQ(message_numbers(r.out), (Numbers{30000}));
    EXPECT_TRUE(mounted('e'));
    driver_.stop();
    r = run("skumnt", {"-a"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (Numbers{607}));  // no redirector answers
}

// Printer redirections whose spool directory is mounted are cancelled
// before the drives go: the spool mount's UMNT, its hidden drive and the
// slot. A slot without a mounted spool directory is left alone; one whose
// hidden drive is already gone is still emptied.
TEST_F(Skumnt, UnloadCancelsThePrinterRedirectionsFirst) {
    drive('e', "docs");
    sk::MNT_ENTRY spool = tooltest::drive_entry('a', "p1", "//127.0.0.1/spool");
    // Device 255 takes the place of the letter's, which makes this the hidden drive of the spool
    // directory.
    spool.mnt_device = static_cast<uint8_t>(-1);
    ASSERT_EQ(tooltest::install(spool), 0);
    // The slots differ in number and state: 1 and 3 say that their spool directory is mounted, 2
    // does not. 7F000001h is 127.0.0.1.
    auto record = [](int slot, uint8_t state) {
        sk::PRINTER_ENTRY p{};
        p.prn_header.set(sk::PRN_HEADER);
        sk::set_field_text(p.prn_name, "p" + std::to_string(slot));
        sk::set_field_text(p.path, "//127.0.0.1/spool");
        p.ipaddr.set(0x7F000001);
        p.prn_device = static_cast<uint8_t>(slot);
        p.prn_state = state;
        return p;
    };
    ASSERT_EQ(sk_set_printer(1, record(1, sk::PRNS_SET_UP | sk::PRNS_SPOOL_MOUNTED)), 0);
    ASSERT_EQ(sk_set_printer(2, record(2, sk::PRNS_SET_UP)), 0);
    ASSERT_EQ(sk_set_printer(3, record(3, sk::PRNS_SET_UP | sk::PRNS_SPOOL_MOUNTED)), 0);  // no hidden drive
    const tooltest::Run r = run("skumnt", {"-u"});
    EXPECT_EQ(r.status, 0) << r.out;
    // Slot 1 gives 439, 440, 437, 438, 441, 442; slot 3 has no hidden drive to unmount, so 437 and
    // 438 are absent there. E: follows with 427 and 430, and 414 ends the unload.
    EXPECT_TRUE(in_order(message_numbers(r.out), {439, 440, 437, 438, 441, 442, 439, 440, 441, 442, 427, 430, 414}))
        << r.out;
    const std::string text = without_numbers(r.out);
    EXPECT_NE(text.find("Releasing the spool directory of LPT1"), std::string::npos) << text;
    EXPECT_NE(text.find("Printer redirection of LPT3 cancelled"), std::string::npos) << text;
    EXPECT_EQ(text.find("LPT2"), std::string::npos) << text;
    EXPECT_EQ(driver::run_pcdrv({"status"}), 1);
}

}  // namespace
