/*
 * Checks the texts that make up an SKLS listing line, the option word and the filters that choose
 * the entries. The column tests compare one builder's result at a time with a table of expected
 * texts. zone() and line_of() supply settings and attributes to print_entry_line, and the whole
 * line is caught from standard output. The filter tests expect 1 for an entry that is shown and 0
 * for one left out.
 */
#include "skls.h"

#include <gtest/gtest.h>

#include <cstring>

#include "attr_search.h"

namespace {

struct ModeCase {
    uint16_t mode;
    const char* name;
    const char* want;
};

// The first column is H, h or a blank, and the type letter follows. A special bit takes the place
// of the x it sits on: small when that x is set, capital when it is not, so 0102750 ends the group
// in s and 0102740 in S.
TEST(SklsLine, ModeStrings) {
    const ModeCase cases[] = {
        {0100644, "notes.txt", " -rw-r--r--"},
        {0102750, "tool", " -rwxr-s---"},
        {0102740, "tool", " -rwxr-S---"},
        {041777, "tmp", " drwxrwxrwt"},
        {041776, "tmp", " drwxrwxrwT"},
        {0101777, "file", " -rwxrwxrwx"},  // the sticky bit of a file is not shown
        {0104755, "run", "h-rwsr-xr-x"},   // set-user-id is also the hidden bit
        {0104644, "run", "h-rwSr--r--"},
        {0120777, "latest", " lrwxrwxrwx"},
        {040755, ".profile", "Hdrwxr-xr-x"},
        {0104644, ".secret", "H-rwSr--r--"},  // a dot name wins over hidden
        {040755, ".", " drwxr-xr-x"},
        {040755, "..", " drwxr-xr-x"},
        {0100000, "none", " ----------"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(mode_string(c.mode, c.name), c.want);
    }
}

// The column is 13 wide whether filled or blank: eight characters, a dot, three for the extension
// and a space, so the fields after it stay in line.
TEST(SklsLine, TheAliasColumnShowsOnlyGeneratedAliases) {
    EXPECT_EQ(alias_column("QUART~00DOC", '~'), "QUART~00.DOC ");
    EXPECT_EQ(alias_column("VERYL~00C  ", '~'), "VERYL~00.C   ");
    EXPECT_EQ(alias_column("README~1   ", '~'), std::string(13, ' ')) << "the mapping character seventh";
    EXPECT_EQ(alias_column("NOTES   TXT", '~'), std::string(13, ' '));
    EXPECT_EQ(alias_column("QUART~00DOC", '%'), std::string(13, ' ')) << "another mapping character";
    EXPECT_EQ(alias_column("ABCDE~X TXT", '~'), std::string(13, ' ')) << "the eighth is blank";
}

// Minutes west of UTC are positive. The cast makes -600 into 64936, which has to be read back as
// signed.
sk::SK_INFO zone(int tmoffset, bool daylight) {
    sk::SK_INFO info{};
    info.tmoffset.set(static_cast<uint16_t>(tmoffset));
    info.flags.set(daylight ? sk::SKF_DAYLIGHT : 0);
    return info;
}

struct TimeCase {
    uint32_t t;
    int tmoffset;
    bool daylight;
    const char* want;  // "" when it cannot be shown
};

// The offset is taken off in minutes and summer adds an hour: 1719835200 is 12:00 UTC, -60 makes
// it 13:00 and summer 14:00. A result below zero gives an empty text.
TEST(SklsLine, TimesAreShownInThePcsZone) {
    const TimeCase cases[] = {
        {0, -600, false, "Jan 01 10:00:00"},         // ten hours east of UTC
        {0, 0, false, "Jan 01 00:00:00"},
        {0, 60, false, ""},                           // an hour west: before 1970
        {3600, 60, false, "Jan 01 00:00:00"},
        {1719835200, 0, true, "Jul 01 13:00:00"},    // 1 Jul 2024 12:00 UTC, summer
        {1719835200, -60, true, "Jul 01 14:00:00"},
        {1704110400, 0, true, "Jan 01 12:00:00"},    // 1 Jan 2024: winter
        // 2024: 7 April is a Sunday, day 97: not yet summer; the day
        // after, whose next Sunday is day 104, is.
        {1712491200, 0, true, "Apr 07 12:00:00"},
        {1712577600, 0, true, "Apr 08 13:00:00"},
        {0x80000000u, 0, true, ""},                   // negative as a signed count
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ls_time_text(c.t, zone(c.tmoffset, c.daylight)), c.want);
    }
}

// Standard output is caught before the print and released after it, so a case sees just its own
// line. The path is cut to leave a zero at the end of the area.
std::string line_of(uint16_t word, const char* path, uint16_t mode, uint32_t uid, uint32_t gid, uint32_t size,
                    uint32_t mtime, const char* dos) {
    char area[SK_NAME_AREA] = {};
    std::strncpy(area, path, sizeof area - 1);
    ATTR_ENTRY a{};
    a.mode.set(mode);
    a.uid.set(uid);
    a.gid.set(gid);
    a.size.set(size);
    a.mtime.set(mtime);
    sk::SK_INFO info = zone(-600, false);
    info.map_char = '~';
    testing::internal::CaptureStdout();
    print_entry_line(word, area, a, dos, info);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Size, date and name are printed whatever the word holds; time 0 in the fixed zone gives
// 10:00:00. With LS_ALIAS a name without a generated alias still gets the blank column.
TEST(SklsLine, LinesHoldTheColumnsTheWordAsksFor) {
    EXPECT_EQ(line_of(LS_MODE, "/dir/notes.txt", 0100644, 1001, 100, 5, 0, "NOTES   TXT"),
              " -rw-r--r--          5  Jan 01 10:00:00  notes.txt\n");
    EXPECT_EQ(line_of(LS_MODE | LS_OWNER | LS_GROUP, "/notes.txt", 0100644, 1001, 100, 5, 0, "NOTES   TXT"),
              " -rw-r--r--   1001 100         5  Jan 01 10:00:00  notes.txt\n");
    EXPECT_EQ(line_of(LS_ALIAS | LS_MODE, "/Quarterly Report.document", 0100600, 0, 0, 6, 0, "QUART~00DOC"),
              "QUART~00.DOC  -rw-------          6  Jan 01 10:00:00  Quarterly Report.document\n");
    EXPECT_EQ(line_of(LS_ALIAS, "/notes.txt", 0100644, 0, 0, 5, 0, "NOTES   TXT"),
              "                     5  Jan 01 10:00:00  notes.txt\n");
    // 3 GiB is not a negative size; a name's control characters are shown.
    EXPECT_EQ(line_of(0, "/big\x1b[2J", 0100644, 0, 0, 3221225472u, 0, "BIG     ~00"),
              "3221225472  Jan 01 10:00:00  big\\x1b[2J\n");
}

struct OptionCase {
    const char* arg;
    int want;
};

// The word starts as LS_MODE, so the letters must add to it. In -mz the m has already set LS_ALIAS
// when z turns the whole word into -1.
TEST(SklsOptions, LettersAddTheirColumnsInEitherCase) {
    const OptionCase cases[] = {
        {"-ug", LS_MODE | LS_OWNER | LS_GROUP},
        {"/M", LS_MODE | LS_ALIAS},
        {"-aL", LS_MODE | LS_ALL},
        {"--", LS_MODE | LS_END},
        {"-mz", -1},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.arg);
        int word = LS_MODE;
        parse_ls_options(c.arg, word);
        EXPECT_EQ(word, c.want);
    }
}

struct FilterCase {
    uint16_t word;
    const char* area;
    const char* pattern;
    uint16_t mode;
    int want;
};

// The dot rule looks at the start of the name after the directory, so a.profile.c passes. LS_ALL
// lifts both the dot rule and the hidden rule.
TEST(EntryFilter, HiddenAndDotEntriesOnlyWhenAskedFor) {
    const FilterCase cases[] = {
        {0, "/dir/notes.txt", "*", 0100644, 1},
        {0, "/dir/notes.txt", "*.c", 0100644, 0},
        {0, "/dir/.profile", "*", 0100644, 0},
        {0, "/dir/.profile", ".*", 0100644, 1},          // a pattern that begins with '.'
        {LS_ALL, "/dir/.profile", "*", 0100644, 1},
        {0, "/dir/run", "*", 0104755, 0},                // hidden (0800h)
        {LS_ALL, "/dir/run", "*", 0104755, 1},
        {0, "/dir/run", "run", 0104755, 0},              // even by its own name
        {0, "notes.txt", "notes.???", 0100644, 1},       // no '/' at all
        {0, "/dir/a.profile.c", "*.c", 0100644, 1},
        {0, "/dir/.profile.c", "*.c", 0100644, 0},
        {LS_ALL, "/dir/.profile.c", "*.c", 0100644, 1},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(std::string(c.area) + " " + c.pattern);
        EXPECT_EQ(entry_filter(c.word, c.area, c.pattern, c.mode), c.want);
    }
}

}  // namespace

namespace {

// The stored name has no dot and is padded with blanks, while the pattern is typed with a dot and
// in either case.
TEST(EntryFilter, AnAliasPatternMatchesTheDosName) {
    EXPECT_EQ(alias_filter(0, "QUART~00DOC", "quart~00.doc", 0100644), 1);
    EXPECT_EQ(alias_filter(0, "QUART~00DOC", "QUART~0?.*", 0100644), 1);
    EXPECT_EQ(alias_filter(0, "QUART~01DOC", "QUART~00.DOC", 0100644), 0);
    EXPECT_EQ(alias_filter(0, "VERYL~00C  ", "veryl~00.c", 0100644), 1);
    EXPECT_EQ(alias_filter(0, "QUART~00DOC", "quart~00.doc", 0104644), 0) << "hidden";
    EXPECT_EQ(alias_filter(LS_ALL, "QUART~00DOC", "quart~00.doc", 0104644), 1);
}

}  // namespace
