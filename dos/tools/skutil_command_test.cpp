// SKUTIL against the driver stand-in, with drives installed as the mount
// tool installs them: the displays' rows, the switches and the statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "redirector_test_support.h"

namespace {

using tooltest::in_order;
using tooltest::message_numbers;
using tooltest::without_numbers;
using Numbers = std::vector<int>;

// Holds two drives whose settings differ, so that one display has to print different texts for
// them.
class Skutil : public tooltest::ToolPc {
protected:
    // E: over UDP with locking, links and hidden dot files; F: over TCP,
    // read-only, a CD-ROM in upper case, with no groups beyond its own.
    void two_drives() {
        sk::MNT_ENTRY e = tooltest::drive_entry('e', "docs", "//127.0.0.1/export");
        e.mnt_state = sk::MNT_LOCKING;
        e.mnt_nlm_port.set(4045);
        e.mnt_options = sk::MNTO_SYMLINKS | sk::MNTO_HIDE_DOT_FILES;
        ASSERT_EQ(tooltest::install(e), 0);
        sk::MNT_ENTRY f = tooltest::drive_entry('f', "src", "//10.1.2.3/usr/src");
        f.mnt_addr.set(0x0A010203);  // shown only: nothing is sent to it
        f.mnt_state = sk::MNT_TCP | sk::MNT_READ_ONLY | sk::MNT_CDROM | sk::MNT_MAP_LOWERCASE | sk::MNT_LOCKING;
        f.mnt_options = sk::MNTO_AUTOTUNE_OFF;
        // The mask is octal and is displayed that way: 27, beside the 22 of E:.
        f.mnt_pmask.set(027);
        f.mnt_timeout.set(0);
        f.mnt_max_transfer.set(4096);
        f.mnt_read_size.set(4096);
        f.mnt_write_size.set(2048);
        // Streams are stored one higher than they are shown: 1 appears as stream 0 and 3 as stream
        // 2.
        f.mnt_read_stream = 1;
        f.mnt_write_stream = 3;
        // FFFFFFFEh is shown as -2, so the display has to treat the id as signed. The empty list
        // at the end means no further groups.
        sk::write_entry_credential(f, 4242, "pc1", 0xFFFFFFFEu, 60001, {});
        ASSERT_EQ(tooltest::install(f), 0);
    }
};

// Each option runs twice, as a switch has to return to where it began. info_now reads what the
// redirector holds, which proves that the settings were written back.
TEST_F(Skutil, GlobalSwitchesFlipAndSayTheNewState) {
    struct Step {
        const char* option;
        uint16_t bit;
        int first, second;  // texts when switched on, then off again
    };
    // Both flags start clear, so the first run switches on. -h and /Y also try both option signs
    // and a capital letter.
    for (const Step& s : {Step{"-h", sk::SKF_HIDE_DOT_FILES, 4831, 4830}, Step{"/Y", sk::SKF_SYMLINKS, 4834, 4833}}) {
        SCOPED_TRACE(s.option);
        tooltest::Run r = run("skutil", {s.option});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(message_numbers(r.out), (Numbers{s.first, 4527}));
        EXPECT_TRUE(tooltest::info_now().flags.get() & s.bit);
        r = run("skutil", {s.option});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(message_numbers(r.out), (Numbers{s.second, 4527}));
        EXPECT_FALSE(tooltest::info_now().flags.get() & s.bit);
    }
    // Locking reports with a single text, 4549 for on and 4551 for off, without the 4527 of the
    // other switches.
    tooltest::Run r = run("skutil", {"-l"});
    EXPECT_EQ(message_numbers(r.out), (Numbers{4549}));
    EXPECT_TRUE(tooltest::info_now().flags.get() & sk::SKF_LOCKING);
    r = run("skutil", {"-L"});
    EXPECT_EQ(message_numbers(r.out), (Numbers{4551}));
    EXPECT_FALSE(tooltest::info_now().flags.get() & sk::SKF_LOCKING);
}

// With a drive, the flip is made in that drive's own mnt_options, and 4526 comes between the new
// state and 4527.
TEST_F(Skutil, DriveSwitchesFlipTheDrivesOptionAndSayItsNewState) {
    two_drives();
    tooltest::Run r = run("skutil", {"-h", "f:"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out), (Numbers{4831, 4526, 4527}));  // now hidden
    EXPECT_NE(without_numbers(r.out).find("F:"), std::string::npos) << r.out;
    EXPECT_TRUE(tooltest::held('f').mnt_options & sk::MNTO_HIDE_DOT_FILES);
    r = run("skutil", {"-h", "f:"});
    EXPECT_EQ(message_numbers(r.out), (Numbers{4830, 4526, 4527}));  // shown again
    EXPECT_FALSE(tooltest::held('f').mnt_options & sk::MNTO_HIDE_DOT_FILES);
    r = run("skutil", {"-y", "e:"});
    EXPECT_EQ(message_numbers(r.out), (Numbers{4833, 4526, 4527}));  // links were on
    EXPECT_FALSE(tooltest::held('e').mnt_options & sk::MNTO_SYMLINKS);
    // The global flags must still be clear: a switch given a drive leaves them alone.
    EXPECT_EQ(tooltest::info_now().flags.get() & (sk::SKF_SYMLINKS | sk::SKF_HIDE_DOT_FILES), 0);
    // A drive that is not the redirector's.
    r = run("skutil", {"-h", "g:"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(in_order(message_numbers(r.out), {3125, 3126}));
}

TEST_F(Skutil, DriveDisplayShowsEachDrivesRows) {
    two_drives();
    const tooltest::Run r = run("skutil", {"-f"});
    ASSERT_EQ(r.status, 0) << r.out;
    // The lists are compared in exact order, so a text that moves, is missing or comes twice fails
    // the test. They part where two_drives gave the drives different settings.
    const Numbers e_rows = {4520, 4521, 4522, 4523, 4524, 4525, 4539, 4540, 4541, 4542, 4671, 4672, 4673,
                            4843, 4862, 4528, 4529, 4543, 4544, 4546, 4574, 4838, 4532, 4533, 4534,
                            4535, 4575, 4576, 4537, 4538, 4552, 4553};
    const Numbers f_rows = {4520, 4521, 4522, 4523, 4524, 4525, 4539, 4540, 4541, 4542, 4670,
                            4842, 4861, 4528, 4529, 4621, 4545, 4547, 4573, 4839, 4532, 4533, 4534,
                            4535, 4575, 4576, 4536, 4552, 4553, 4841};
    Numbers all = {4837};
    all.insert(all.end(), e_rows.begin(), e_rows.end());
    all.insert(all.end(), f_rows.begin(), f_rows.end());
    EXPECT_EQ(message_numbers(r.out), all);
    // Values are looked for together with their padding or line end where the width matters, so a
    // shifted column or a longer number does not pass.
    const std::string text = without_numbers(r.out);
    // Values between the texts, in the catalogue's words.
    for (const char* v : {"docs", "E:\n", "/127.0.0.1/export", "127.0.0.1  (server", "1001 ", "100  ",
                          "(2): 200 -2", "8192 bytes", "1024   stream 1", "5     seconds", "Permission mask:      22\n",
                          "src", "F:\n", "/10.1.2.3/usr/src", "10.1.2.3  (server", "-2   ", "60001", "4096 bytes",
                          "4096   stream 0", "2048   stream 2", "Permission mask:      27\n"})
        EXPECT_NE(text.find(v), std::string::npos) << v << "\n" << text;
}

TEST_F(Skutil, DriveDisplayOfNamedDrives) {
    two_drives();
    // Q lies beyond the last drive (P); G is no network drive.
    tooltest::Run r = run("skutil", {"-f", "f:", "q:", "g:"});
    ASSERT_EQ(r.status, 0) << r.out;
    const Numbers n = message_numbers(r.out);
    // Q: is named second but reported first, before the heading 4837, while G: is reported after
    // F:'s rows: the last drive is checked before the display starts. Neither drive makes the run
    // fail.
    EXPECT_EQ(n.at(0), 187);
    EXPECT_EQ(n.at(1), 188);
    EXPECT_EQ(n.at(2), 4837);
    EXPECT_EQ(n.at(3), 4520);
    EXPECT_EQ(std::count(n.begin(), n.end(), 4520), 1);  // F: only
    EXPECT_EQ(n.back(), 188);
    const std::string text = without_numbers(r.out);
    EXPECT_NE(text.find("Q is not"), std::string::npos) << text;
    EXPECT_NE(text.find("\nDrive G: is not"), std::string::npos) << text;
    // A word that is no drive gets the three texts of bad_option and fails the run.
    r = run("skutil", {"-f", "notadrive"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (Numbers{4400, 4401, 4402}));
}

// Having nothing to show is no failure: the heading, 146 and status 0.
TEST_F(Skutil, DriveDisplayWithoutDrives) {
    const tooltest::Run r = run("skutil", {"-f"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_numbers(r.out), (Numbers{4837, 146}));
}

TEST_F(Skutil, SettingsDisplayInItsOrder) {
    sk::SK_INFO info = tooltest::info_now();
    // set replaces the whole flag word, so the flags not named here are off and the yes and no
    // answers are known.
    info.flags.set(sk::SKF_LPR_FIRST | sk::SKF_LARGE_AUX | sk::SKF_CDROM | sk::SKF_LOCKING);
    // Goes in as 65533 and has to come out as -3.
    info.setting_2c.set(static_cast<uint16_t>(-3));
    info.setting_2e.set(7);
    info.lock_timeout.set(0);
    ASSERT_EQ(sk_set_info(info), 0);
    const tooltest::Run r = run("skutil", {"-t"});
    ASSERT_EQ(r.status, 0) << r.out;
    // Order is part of the check. The last eight numbers are four texts with their answers from
    // print_yes_no: 4606 and 4604 no, 4605 and 4620 yes.
    EXPECT_EQ(message_numbers(r.out),
              (Numbers{4560, 4602, 4603, 4595, 4800, 4802, 4803, 4563, 4564, 4594, 4801, 4610, 4611, 4615, 4616,
                       4596, 4597, 4608, 4609, 4588, 4589, 4593, 4600, 4585, 4565, 4566, 4571, 4572, 4590, 4591,
                       4581, 4582, 4612, 4614, 4598, 4599, 4606, 5435, 4604, 5435, 4605, 5434, 4620, 5434}));
    const std::string text = without_numbers(r.out);
    EXPECT_NE(text.find("-3   "), std::string::npos) << text;
    EXPECT_NE(text.find("Mapping character:    ~"), std::string::npos) << text;
}

TEST_F(Skutil, StatisticsWithTheirStatusTexts) {
    sk::SK_INFO info = tooltest::info_now();
    info.stat_13a.set(123456);
    info.stat_status[0].set(3);   // a value 0 to 31
    info.stat_status[1].set(70);  // an NFS status
    info.stat_status[2].set(13);  // a kernel error
    ASSERT_EQ(sk_set_info(info), 0);
    const tooltest::Run r = run("skutil", {"-s"});
    ASSERT_EQ(r.status, 0) << r.out;
    // The three statuses stand near the end, led by 4554, 4556 and 4558: 3 gives the text 4913, 70
    // gives 4956 and 13 gives 4978.
    EXPECT_EQ(message_numbers(r.out),
              (Numbers{4617, 4618, 4619, 4624, 4625, 4642, 4643, 4622, 4623, 4669, 4634, 4635, 4638, 4639, 4628,
                       4629, 4630, 4631, 4636, 4637, 4648, 4554, 4555, 4913, 4556, 4555, 4956, 4558, 4555, 4978,
                       4649}));
    // Six digits in a field of ten leave four blanks.
    EXPECT_NE(without_numbers(r.out).find("    123456"), std::string::npos) << r.out;
}

TEST_F(Skutil, LongNamesAreRegisteredAndListed) {
    two_drives();
    tooltest::Run r = run("skutil", {"-d"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(message_numbers(r.out), (Numbers{4835, 4506, 4507}));
    EXPECT_NE(without_numbers(r.out).find("0 name mappings"), std::string::npos) << r.out;
    const uint32_t space = tooltest::info_now().map_space.get();
    r = run("skutil", {"-p", "e:", "Quarterly Report.document"});
    ASSERT_EQ(r.status, 0) << r.out;
    // The name has 25 characters and the mapping takes 12 bytes besides, so the space left falls
    // by 37.
    EXPECT_EQ(tooltest::info_now().map_space.get(), space - (25 + 12));
    r = run("skutil", {"-d"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out), (Numbers{4835, 4845, 4506, 4507}));
    const std::string text = without_numbers(r.out);
    // The alias is made of the first five letters in capitals, the mapping character, 00 and the
    // first three letters of the extension.
    EXPECT_NE(text.find("\nQUART~00.DOC  *   Quarterly Report.document\n"), std::string::npos) << text;
    EXPECT_NE(text.find("1 name mappings"), std::string::npos) << text;
    // A name and no drive, or a drive and no name: not the form.
    EXPECT_EQ(run("skutil", {"-p", "e:"}).status, 255);
    // Two words pass the count that run_option checks, so this failure comes from the drive, which
    // is not mounted.
    EXPECT_EQ(run("skutil", {"-p", "g:", "x"}).status, 255);
}

TEST_F(Skutil, WordsThatAreNoOptionFail) {
    struct Case {
        std::vector<std::string> args;
        Numbers messages;
    };
    // The first four reach bad_option in different ways: no argument, a word that is just the end
    // of unload, an unknown letter, and two drives where one is the limit. load fails because
    // is_unload_word looks for it with a blank in front. The last three have texts of their own.
    const Case cases[] = {
        {{}, {4400, 4401, 4402}},
        {{"load"}, {4400, 4401, 4402}},
        {{"-z"}, {4400, 4401, 4402}},
        {{"-h", "e:", "f:"}, {4400, 4401, 4402}},
        {{"-b"}, {4828, 4829}},
        {{"-m"}, {4832}},
        {{"-q"}, {4824}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        const tooltest::Run r = run("skutil", c.args);
        EXPECT_EQ(r.status, 255) << r.out;
        EXPECT_EQ(message_numbers(r.out), c.messages);
    }
    const tooltest::Run r = run("skutil", {"?"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(message_numbers(r.out),
              (Numbers{4804, 4806, 4807, 4808, 4809, 4810, 4811, 4812, 4813, 4814, 4815, 4816, 4817, 4818}));
}

TEST_F(Skutil, UnloadWordsUnloadTheRedirectorWhenNothingIsMounted) {
    sk::SK_INFO info = tooltest::info_now();
    info.flags.set(sk::SKF_NO_MOUNT_TOOLS);
    ASSERT_EQ(sk_set_info(info), 0);
    // unl is a start of unload, so it stands for -u. The refusal prints the tool's name and -U
    // before 30000 and leaves the redirector loaded for the second run.
    tooltest::Run r = run("skutil", {"unl"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(without_numbers(r.out).substr(0, 9), "SKUTIL -U");
    EXPECT_EQ(message_numbers(r.out), (Numbers{30000}));
    info.flags.set(0);
    ASSERT_EQ(sk_set_info(info), 0);
    r = run("skutil", {"UnLoad"});
    EXPECT_EQ(r.status, 0) << r.out;
    // With no drive mounted there are no unmount texts, just 4819.
    EXPECT_EQ(message_numbers(r.out), (Numbers{4819}));
    EXPECT_EQ(driver::run_pcdrv({"status"}), 1);  // not loaded
}

}  // namespace
