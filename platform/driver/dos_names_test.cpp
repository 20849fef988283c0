/*
 * Checks the name rules and the 11-character forms against written-out results, then matches
 * patterns with entries, most of them built by the conversions under test. Those functions keep no
 * state, so the cases need no set-up and their order does not matter.
 */
#include "dos_names.h"

#include <gtest/gtest.h>

namespace {

using driver::dos_entry_form;
using driver::is_plain_dos_name;
using driver::pattern_form;
using driver::pattern_matches;

TEST(DosNames, PlainNamesFollowTheDrivesCase) {
    struct Case {
        const char* name;
        bool lower_drive, upper_drive;
    } cases[] = {
        {"readme.txt", true, false}, {"README.TXT", false, true}, {"Readme.txt", false, false},
        {"12345678", true, true},   {"12345678.abc", true, false}, {"123456789", false, false},
        {"name.text", false, false}, {"a.b.c", false, false},      {".profile", false, false},
        {"name.", false, false},     {"has space", false, false},  {"tilde~1.c", true, false},
        {".", true, true},           {"..", true, true},           {"", false, false},
    };
    // Each name is tried on both kinds of drive; a name without letters, such as "12345678", is
    // plain on both. The message carries the name because all cases share these two checks.
    for (const Case& c : cases) {
        EXPECT_EQ(is_plain_dos_name(c.name, false), c.lower_drive) << c.name;
        EXPECT_EQ(is_plain_dos_name(c.name, true), c.upper_drive) << c.name;
    }
}

TEST(DosNames, EntryFormIsEightAndThreeBlankPadded) {
    EXPECT_EQ(dos_entry_form("readme.txt"), "README  TXT");
    EXPECT_EQ(dos_entry_form("MAKEFILE"), "MAKEFILE   ");
    // An alias of eight characters fills the name part, so no blank separates it from the
    // extension.
    EXPECT_EQ(dos_entry_form("QUART~00.TEX"), "QUART~00TEX");
    EXPECT_EQ(dos_entry_form("."), ".          ");
    EXPECT_EQ(dos_entry_form(".."), "..         ");
}

TEST(DosNames, PatternsMatchAsDosParsesThem) {
    EXPECT_EQ(pattern_form("????????.???"), "???????????");
    EXPECT_EQ(pattern_form("*.*"), "???????????");
    EXPECT_EQ(pattern_form("*.c"), "????????C  ");
    EXPECT_EQ(pattern_form("a*"), "A???????   ");
    EXPECT_EQ(pattern_form("ab?d.t*"), "AB?D    T??");
    EXPECT_TRUE(pattern_matches(pattern_form("*.c"), dos_entry_form("main.c")));
    EXPECT_FALSE(pattern_matches(pattern_form("*.c"), dos_entry_form("main.cc")));
    EXPECT_FALSE(pattern_matches(pattern_form("a*"), dos_entry_form("abc.txt")));  // no '.': no extension
    EXPECT_TRUE(pattern_matches(pattern_form("a*"), dos_entry_form("abc")));
    // The two dots and the nine blanks after them each meet a '?'.
    EXPECT_TRUE(pattern_matches(pattern_form("????????.???"), dos_entry_form("..")));
    EXPECT_FALSE(pattern_matches("short", dos_entry_form("abc")));
}

}  // namespace
