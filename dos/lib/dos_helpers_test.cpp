/*
 * Checks the shared DOS helpers in two ways. The text functions run through tables of input and
 * wanted result, with EXPECT checks so that one failing row does not hide the next. The drive and
 * multitasking functions run on the Drives fixture, whose machine is shaped by settings. Several
 * of those tests change the settings step by step, so a later check relies on the settings made
 * before it.
 */
#include "dos_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dos_drives.h"
#include "machine.h"
#include "temp_machine.h"

namespace {

// Several rows differ from a neighbour in one thing, such as hide_dot or the last character of the
// name, to pin down which rule decides. The row a\b shows that a backslash escapes nothing before
// the first star.
TEST(Wildcard, Matches) {
    struct Case {
        const char* pattern;
        const char* name;
        int hide_dot;
        int want;
    } cases[] = {
        {"*.c", "main.c", 1, 1},          {"*.c", ".profile.c", 1, 0},
        {"*.c", ".profile.c", 0, 1},      {"?profile", ".profile", 1, 0},
        {"?profile", ".profile", 0, 1},   {".prof*", ".profile", 1, 1},
        {"a?c", "abc", 0, 1},             {"a?c", "ac", 0, 0},
        {"a*", "a", 0, 1},                {"*", "", 0, 1},
        {"*x*y", "axxby", 0, 1},          {"*x*y", "axxb", 0, 0},
        {"*\\?", "what?", 0, 1},          {"*\\?", "whatx", 0, 0},
        {"*\\*", "a*", 0, 1},             {"a\\b", "a\\b", 0, 1},
        {"abc", "abcd", 0, 0},            {"*a*b", "xaybzb", 0, 1},
        {"*?", "", 0, 0},                 {"a*", "", 0, 0},
        // Many '*' against a long name that almost matches: answered
        // without trying every way to split the name.
        {"*a*a*a*a*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wildcard_match(c.pattern, c.name, c.hide_dot), c.want)
            << c.pattern << " / " << c.name << " / " << c.hide_dot;
}

// In \** the first star is escaped and the second is a run of its own, so both stay. In \*? the
// question mark follows an escaped star and must not be moved before it.
TEST(Wildcard, Normalize) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a**b", "a*b"}, {"*?", "?*"}, {"**?*?x", "??*x"}, {"\\**", "\\**"}, {"\\*?", "\\*?"},
        {"plain", "plain"}, {"*", "*"},
    };
    for (const Case& c : cases) {
        // normalize_wildcard edits in place, so each row needs a writable copy; a row may have at
        // most 31 characters.
        char buf[32];
        std::strcpy(buf, c.in);
        normalize_wildcard(buf, '\\');
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

// The wanted values are octal literals, so 0755 means 493. "7777" has one digit too many, while
// "0755" passes because its leading zero is not counted.
TEST(Octal, Parse) {
    struct Case {
        const char* text;
        int want;
    } cases[] = {{"755", 0755}, {"0755", 0755}, {"0", 0}, {"07", 7}, {"022", 022}, {"7777", -1},
                 {"00755", -1}, {"8", -1},   {"", -1}, {"75a", -1}, {"-1", -1}};
    for (const Case& c : cases) EXPECT_EQ(parse_octal(c.text), c.want) << c.text;
}

TEST(DriveArgument, BareDrivesOnly) {
    for (const char* ok : {"d", "D:", "d*", "Z"}) EXPECT_EQ(check_drive_argument(ok), 0) << ok;
    // "d**" and "d:x" fail because nothing may follow the mark; ":" and "1:" fail because a letter
    // must come first.
    for (const char* bad : {"d:x", "dd", "", "1:", ":", "d**"}) EXPECT_EQ(check_drive_argument(bad), 1) << bad;
}

TEST(Names, DosNameAndSplit) {
    // Directory-entry names are padded with spaces to 8 and 3 characters, so new samples must be
    // exactly 11 long.
    EXPECT_EQ(format_dos_name("README  TXT"), "README.TXT");
    EXPECT_EQ(format_dos_name("MAKEFILE   "), "MAKEFILE");
    std::string d, n;
    split_path("/dir/sub/file", d, n);
    EXPECT_EQ(d, "/dir/sub");
    EXPECT_EQ(n, "file");
    // Reuses d and n, so the empty directory below also shows that the old value is cleared.
    split_path("file", d, n);
    EXPECT_EQ(d, "");
    EXPECT_EQ(n, "file");
}

TEST(Case, Conversions) {
    EXPECT_EQ(to_upper_char('a'), 'A');
    EXPECT_EQ(to_upper_char('~'), '~');
    EXPECT_EQ(to_lower_char('Q'), 'q');
    char s[] = "MiXeD~1.TXT";
    str_lower(s);
    EXPECT_STREQ(s, "mixed~1.txt");
}

// In /a/../.. the first ".." removes a and the second would leave the root, hence -3. Empty
// components, as in //x//y, disappear.
TEST(RemotePath, Normalize) {
    struct Case {
        const char* in;
        const char* out;
        int rc;
    } cases[] = {{"/dir/a/./b", "/dir/a/b", 0}, {"/a/../b/", "/b", 0}, {"/", "/", 0},
                 {"/..", "", -3},               {"/a/../..", "", -3}, {"//x//y", "/x/y", 0}};
    for (const Case& c : cases) {
        std::string p = c.in;
        EXPECT_EQ(normalize_remote_path(p), c.rc) << c.in;
        // After an error the content of the path is not checked.
        if (c.rc == 0) {
            EXPECT_EQ(p, c.out) << c.in;
        }
    }
}

// The machine member is built before SetUp and destroyed after TearDown, so both resets run while
// it exists. They keep drive state from leaking between tests.
class Drives : public ::testing::Test {
protected:
    void SetUp() override { dos::reset_drive_state(); }
    void TearDown() override { dos::reset_drive_state(); }
    machine::TempMachine m_;
};

TEST_F(Drives, LastDriveFromLastdriveOrTheDiskCount) {
    EXPECT_EQ(get_last_drive(), 'e');  // DOS's default LASTDRIVE
    ASSERT_TRUE(machine::set_setting("lastdrive", "P"));
    EXPECT_EQ(get_last_drive(), 'p');
    // Without a LASTDRIVE value the count of logical drives decides: 8 drives end at 'h'.
    ASSERT_TRUE(machine::set_setting("lastdrive", "none"));
    ASSERT_TRUE(machine::set_setting("logical-drives", "8"));
    EXPECT_EQ(get_last_drive(), 'h');
    // 32 logical drives: the highest drive DOS accepts.
    ASSERT_TRUE(machine::set_setting("logical-drives", "32"));
    ASSERT_TRUE(machine::set_setting("dos-drives", "cd"));
    EXPECT_EQ(get_last_drive(), 'd');
    // The probe stops at drive 2 and never asks about A:, so this 'a' comes from the fallback
    // count of 1.
    ASSERT_TRUE(machine::set_setting("dos-drives", "a"));
    EXPECT_EQ(get_last_drive(), 'a');
}

TEST_F(Drives, UnusedLettersAndRemoteQuery) {
    ASSERT_TRUE(machine::set_setting("dos-drives", "ac"));
    EXPECT_EQ(drive_is_remote(3), 0);
    // Drive 4 is D:, which "ac" leaves out. It still lies below the last drive, so its letter
    // counts as unused.
    EXPECT_EQ(drive_is_remote(4), -1);
    EXPECT_EQ(drive_letter_unused('c'), 0);
    EXPECT_EQ(drive_letter_unused('D'), 1);
    EXPECT_EQ(drive_letter_unused('f'), 0);  // past LASTDRIVE=E
}

TEST_F(Drives, CurrentDirectory) {
    ASSERT_TRUE(machine::set_setting("dos-cwd-c", "\\work\\src"));
    std::string dir;
    EXPECT_EQ(get_current_directory(dir, 3), 0);
    // The lower-case setting comes back in upper case and without its leading backslash.
    EXPECT_EQ(dir, "WORK\\SRC");
    // Drive 7 is G:, and 15 is the DOS error for an invalid drive.
    EXPECT_EQ(get_current_directory(dir, 7), 15);
}

TEST_F(Drives, WindowsAndTaskSwitcher) {
    EXPECT_EQ(windows_running(), 0);
    EXPECT_EQ(task_switcher_active(), 0);
    ASSERT_TRUE(machine::set_setting("windows", "enhanced"));
    EXPECT_EQ(windows_running(), 1);
    ASSERT_TRUE(machine::set_setting("windows", "standard"));
    EXPECT_EQ(windows_running(), 1);
    ASSERT_TRUE(machine::set_setting("task-switcher", "yes"));
    EXPECT_EQ(task_switcher_active(), 1);
}

}  // namespace
