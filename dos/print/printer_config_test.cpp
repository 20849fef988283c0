// The printer record from morav.ini and the setters behind it, without a
// redirector: defaults, every key's rule and message, device names.
#include "printer_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "ini_file.h"
#include "msg_catalogue.h"
#include "print_dispatch.h"
#include "print_run.h"
#include "print_test_support.h"
#include "printer_entry.h"
#include "printer_setters.h"

using namespace printtest;
using sk::PRINTER_ENTRY;

namespace {

// Runs each test with a fresh run state and the message catalogue opened in debug mode, where
// messages carry their numbers. Tests can then compare the exact sequence of messages a call
// prints.
class PrinterConfig : public ::testing::Test {
protected:
    void SetUp() override {
        print_forget_run();
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        // The catalogue is found through MORAVMSG, so that is set first.
        ASSERT_EQ(msg_file_open("skerry.msg"), 0);
        msg_set_debug(true);
    }
    void TearDown() override {
        msg_set_debug(false);
        print_forget_run();
        ::unsetenv("MORAVMSG");
        ::unsetenv("MORAV");
    }
    // Writes text as the test's morav.ini and points MORAV at it. Closing the reader matters: the
    // configuration code opens the file only when none is open, and would go on reading the
    // previous one.
    void ini(const std::string& text) {
        const std::string path = (m_.dir() / "morav.ini").string();
        std::ofstream(path) << text;
        ::setenv("MORAV", path.c_str(), 1);
        ini_close();
    }
    // The messages a call printed.
    template <class F>
    std::vector<int> messages(F f) {
        // Only brackets holding nothing but digits count as numbers, so a printed header such as
        // "[morav skprint nosuch]" does not disturb the list.
        testing::internal::CaptureStdout();
        f();
        return message_numbers(testing::internal::GetCapturedStdout());
    }
    machine::TempMachine m_;
};

// The defaults that a section or a slot read starts from; a key left out of morav.ini keeps these
// values.
TEST_F(PrinterConfig, DefaultRecord) {
    PRINTER_ENTRY r;
    // Filling the record with 0xAA first exposes a field that the defaults fail to write.
    std::memset(&r, 0xAA, sizeof r);
    default_printer_entry(r);
    EXPECT_EQ(r.prn_header.get(), 0x4001);
    EXPECT_EQ(sk::field_text(r.prn_spool_file), "default");
    EXPECT_EQ(sk::field_text(r.prn_host), "");
    // Copies are stored as one less than the number asked for, so 0 means one copy.
    EXPECT_EQ(r.prn_copies.get(), 0);
    EXPECT_EQ(r.prn_timer.get(), 30);
    EXPECT_EQ(r.prn_when, 0x08);
    EXPECT_EQ(r.prn_state, 0);
    EXPECT_EQ(r.prn_mine.get(), 1);
    // -1 stands for no queue position given; the dump has a message of its own for it.
    EXPECT_EQ(r.prn_qpos.get_signed(), -1);
    EXPECT_EQ(r.prn_device, 0);
    EXPECT_EQ(r.prn_log_start.get(), 0);
    for (const auto& e : r.prn_log) EXPECT_EQ(e.status | e.kind, 0);
}

// Slots 1 to 3 are lpt1 to lpt3 and slots 4 to 7 are com1 to com4, with 0 for no device. A
// recognised name is lowered and loses one closing colon; with two colons it is not a device and
// stays as typed.
TEST_F(PrinterConfig, DeviceNames) {
    struct Case { const char* text; int slot; const char* after; };
    for (auto k : {Case{"lpt1", 1, "lpt1"}, Case{"LPT2:", 2, "lpt2"}, Case{"Com4", 7, "com4"}, Case{"com1:", 4, "com1"},
                   Case{"lpt4", 0, "lpt4"}, Case{"lpt8", 0, "lpt8"}, Case{"lpt2::", 0, "lpt2::"}, Case{"lpt", 0, "lpt"},
                   Case{"prn", 0, "prn"}, Case{"", 0, ""}}) {
        // A writable copy, because device_index edits the text it is given.
        char text[16];
        std::strcpy(text, k.text);
        EXPECT_EQ(device_index(text), k.slot) << k.text;
        EXPECT_STREQ(text, k.after) << k.text;
    }
}

// Each word flips its bit in the value that was there before, but a repeated word counts once:
// "TIMEOUT timeout" from 0 gives 0x08, not 0. "none" clears everything, an unknown word prints
// 5197 and 5198, and "eofexit" replaces bit 0x02 with 0x04.
TEST_F(PrinterConfig, WhenWordsToggleTheirBitsOnce) {
    struct Case { uint8_t before; const char* text; uint8_t after; bool complains; };
    for (auto k : {Case{0, "hotkey eof", 0x03, false}, Case{0, "TIMEOUT timeout", 0x08, false},
                   Case{0x0B, "none", 0, false}, Case{0, "sometimes", 0, true}, Case{0x08, "timeout", 0, false},
                   Case{0x02, "eofexit", 0x04, false}}) {
        PRINTER_ENTRY r;
        default_printer_entry(r);
        r.prn_when = k.before;
        // 17 differs from the default 30, so the countdown check proves that set_when copied the
        // record's own timer.
        r.prn_timer.set(17);
        auto m = messages([&] { set_when(r, k.text); });
        EXPECT_EQ(r.prn_when, k.after) << k.text;
        EXPECT_EQ(m == (std::vector<int>{5197, 5198}), k.complains) << k.text;
        if (k.after & 0x08) {
            EXPECT_EQ(r.prn_countdown.get(), 17) << k.text;
        }
    }
}

// A refused value prints its message and leaves the field as it was, which is why the old value is
// checked again after bad input.
TEST_F(PrinterConfig, NumbersAndTextsKeepTheirValueWhenBad) {
    PRINTER_ENTRY r;
    default_printer_entry(r);
    EXPECT_EQ(messages([&] { set_number(r, "1"); }), std::vector<int>{});
    EXPECT_EQ(r.prn_copies.get(), 0);
    // The highest number accepted, stored as 9998; 0 and 10000 lie just outside the range of 1 to
    // 9999.
    set_number(r, "9999");
    EXPECT_EQ(r.prn_copies.get(), 9998);
    for (const char* bad : {"0", "10000", "x", "", "-3"}) {
        EXPECT_EQ(messages([&] { set_number(r, bad); }), std::vector<int>{5202}) << bad;
        EXPECT_EQ(r.prn_copies.get(), 9998);
    }
    // 4 is refused and 5 accepted. With the timeout bit off, the new timer is still stored, but
    // 5224 is printed as well.
    EXPECT_EQ(messages([&] { set_timer(r, "4"); }), (std::vector<int>{5199}));
    EXPECT_EQ(r.prn_timer.get(), 30);
    r.prn_when = 0;
    EXPECT_EQ(messages([&] { set_timer(r, "5"); }), (std::vector<int>{5224}));
    EXPECT_EQ(r.prn_timer.get(), 5);
    set_qpos(r, "-7");
    EXPECT_EQ(r.prn_qpos.get_signed(), -7);
    // The whole text has to be a number; a leading digit is not enough.
    EXPECT_EQ(messages([&] { set_qpos(r, "3x"); }), (std::vector<int>{5201}));
    set_mine(r, "NO");
    EXPECT_EQ(r.prn_mine.get(), 0);
    EXPECT_EQ(messages([&] { set_mine(r, "maybe"); }), (std::vector<int>{5203}));
    EXPECT_EQ(r.prn_mine.get(), 0);
    // One character more than the 32 that options and comment accept.
    const std::string s33(33, 'o');
    EXPECT_EQ(messages([&] { set_options(r, s33.c_str()); }), (std::vector<int>{5204, 5205}));
    // Empty options are accepted, while an empty printer or jobid is refused.
    set_options(r, "");
    EXPECT_EQ(messages([&] { set_printer(r, ""); }), (std::vector<int>{5206, 5207}));
    EXPECT_EQ(messages([&] { set_jobid(r, ""); }), (std::vector<int>{5214, 5215}));
    EXPECT_EQ(messages([&] { set_comment(r, s33.c_str()); }), (std::vector<int>{5216, 5217}));
    // The host has a longer limit than the other texts: 80 characters pass and 81 fail.
    EXPECT_EQ(set_host(r, std::string(81, 'h').c_str()), -1);
    EXPECT_EQ(set_host(r, std::string(80, 'h').c_str()), 0);
    EXPECT_EQ(set_device(r, "lpt8"), -1);
    EXPECT_EQ(set_device(r, "LPT2:"), 0);
    EXPECT_EQ(r.prn_device, 2);
}

// The keys stand in the file in another order than the one they are read in, and host stands
// twice, where the first value wins. The number 3 is stored as 2, com2 gives slot 5 and with it
// the spool file "default5", and the 17-character section name is cut to 11.
TEST_F(PrinterConfig, SectionReadsEveryKeyInItsOrder) {
    ini("[morav general]\nhost-name = pc1\n"
        "[morav skprint quarterly-reports]\nhost = printhost\nprinter = laser\ndevice = com2\n"
        "file = default\nuser = alice\nwhen = hotkey eof\ntimer = 4\nnumber = 3\nmine = n\nqpos = 2\n"
        "options = -l\njobid = 77\ncomment = hello\nbanner = Alice Liddell\nhost = second\n");
    PRINTER_ENTRY r;
    auto m = messages([&] { EXPECT_EQ(read_printer_section("quarterly-reports", r), 0); });
    EXPECT_EQ(m, (std::vector<int>{5224, 5199}));  // the timer comes after when, and is too small
    EXPECT_EQ(sk::field_text(r.prn_name), "quarterly-r");
    EXPECT_EQ(sk::field_text(r.prn_client), "pc1");
    EXPECT_EQ(sk::field_text(r.prn_host), "printhost");
    EXPECT_EQ(sk::field_text(r.prn_printer), "laser");
    EXPECT_EQ(r.prn_device, 5);
    EXPECT_EQ(sk::field_text(r.prn_spool_file), "default5");
    EXPECT_EQ(sk::field_text(r.prn_user), "alice");
    // Only the two words given remain, since the default timeout bit is cleared before they are
    // applied.
    EXPECT_EQ(r.prn_when, 0x03);
    EXPECT_EQ(r.prn_timer.get(), 30);
    EXPECT_EQ(r.prn_copies.get(), 2);
    EXPECT_EQ(r.prn_mine.get(), 0);
    EXPECT_EQ(r.prn_qpos.get_signed(), 2);
    EXPECT_EQ(sk::field_text(r.prn_options), "-l");
    EXPECT_EQ(sk::field_text(r.prn_jobid), "77");
    EXPECT_EQ(sk::field_text(r.prn_comment), "hello");
    // Just the set-up bit; reading a section claims nothing about a mount or a server.
    EXPECT_EQ(r.prn_state, 0x01);
    EXPECT_STREQ(print_run().banner, "Alice Liddell");
}

// "when" is handled before "timer", so the countdown starts from the default 30 although the
// record ends up with a timer of 60.
TEST_F(PrinterConfig, TheCountdownTakesTheTimerBeforeTheSectionsOwn) {
    ini("[morav general]\nhost-name = pc1\n"
        "[morav skprint lp]\nhost = h\nprinter = laser\ndevice = lpt1\nuser = alice\nwhen = timeout\ntimer = 60\n");
    PRINTER_ENTRY r;
    EXPECT_EQ(read_printer_section("lp", r), 0);
    EXPECT_EQ(r.prn_timer.get(), 60);
    EXPECT_EQ(r.prn_countdown.get(), 30);
}

// Errors add up instead of stopping the read. 5222 is for the missing host-name, 5197 and 5198 for
// the bad "when", 5226 for the missing printer, 5229 for the missing host, and 5218 and 5219 for a
// device that is given but unknown.
TEST_F(PrinterConfig, MissingAndBadRequiredKeysFailAfterEveryMessage) {
    ini("[morav skprint lp]\nuser = alice\ndevice = lpt8\nwhen = never\n");
    PRINTER_ENTRY r;
    auto m = messages([&] { EXPECT_EQ(read_printer_section("lp", r), -1); });
    EXPECT_EQ(m, (std::vector<int>{5222, 5197, 5198, 5226, 5229, 5218, 5219}));
    // A missing section ends the read at once, before host-name is looked for, so 5222 does not
    // appear.
    m = messages([&] { EXPECT_EQ(read_printer_section("nosuch", r), -1); });
    EXPECT_EQ(m, (std::vector<int>{5220, 5221}));
}

}  // namespace
