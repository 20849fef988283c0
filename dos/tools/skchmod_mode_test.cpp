/*
 * Checks the mode parser without a drive or a redirector, since its functions work only on their
 * arguments. A table runs whole mode texts through parse_mode, and two smaller tests call the
 * octal reader and the operator step directly, so a failure in the table can be traced to one of
 * them.
 */
#include "skchmod.h"

#include <gtest/gtest.h>

namespace {

struct ModeCase {
    uint16_t current;
    const char* text;
    int want;
};

TEST(SkchmodMode, OctalAndSymbolicModes) {
    // Most current modes carry file-type bits, 0100000 or 040000, to show that symbolic clauses
    // keep them and octal texts drop them.
    const ModeCase cases[] = {
        {0100755, "644", 0644},
        {0100755, "0644", 0644},
        {0100755, "4000", 04000},              // set-user-id alone
        {0100755, "7777", 07777},
        {0100755, "10000", mode_too_large},
        {0100755, "77777777777777777777777", mode_too_large},  // no overflow
        {0100755, "", 0},
        {0100755, "u=rw", 0100655},
        {0100666, "go-w", 0100644},
        {0100644, "+x", 0100755},
        {0100644, "a+x", 0100755},
        {0100777, "=r", 0100444},
        {0100700, "u=rwx,go=rx", 0100755},
        {0100000, "u=r+w", 0100600},
        {0100644, "u+s", 0104644},
        {0100644, "g+s", 0102644},
        {0100644, "o+s", 0100644},             // s for others does nothing
        {0100644, "+s", 0106644},
        {040777, "+t", 041777},
        {0104755, "u=rw", 0104655},            // '=' clears only the class's rwx
        {0100644, "u+rg+w", mode_class_late},
        {0100644, "r", mode_no_operator},
        {0100644, "u", 0100644},               // a class and nothing to apply
        {0100644, "+rz", mode_bad_char},
        {0100644, "8", mode_bad_char},
        {0100644, "u+r,,o-r", 0100640},
    };
    for (const ModeCase& c : cases) {
        // Names the mode text in a failure, as the loop's line number is the same for every row.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_mode(c.current, c.text), c.want);
    }
}

TEST(SkchmodMode, OctalTexts) {
    EXPECT_EQ(parse_octal_mode(""), 0);
    EXPECT_EQ(parse_octal_mode("755"), 0755);
    EXPECT_EQ(parse_octal_mode("78"), -1);
    EXPECT_EQ(parse_octal_mode("u+x"), -1);
    EXPECT_EQ(parse_octal_mode("20000"), 010000);
}

TEST(SkchmodMode, ApplyingAnOperator) {
    EXPECT_EQ(apply_mode_op(0644, 0111, '+', 0777, false), 0755);
    EXPECT_EQ(apply_mode_op(0755, 0022, '-', 0777, false), 0755 & ~0022);
    // The pair follows "u=rw" letter by letter: the first call clears 0700 and sets 0400, and the
    // second must add 0200 without clearing again.
    EXPECT_EQ(apply_mode_op(0755, 0400, '=', 0700, true), 0455);
    EXPECT_EQ(apply_mode_op(0455, 0200, '=', 0700, false), 0655);
}

}  // namespace
