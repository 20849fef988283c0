/*
 * Loads strings built into the test program and checks their escapes, joined lines, cutting and
 * error codes.
 */
#include "string_table.h"

#include "last_error.h"
#include "modules.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTable, LoadsTheProgramsOwnTexts) {
    char buf[64];
    EXPECT_EQ(LoadStringA(GetModuleHandleA(nullptr), 1, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "short");
    // Handle 0 reaches the same tables as the program's own handle above; each escape counts as
    // one character in the 26.
    EXPECT_EQ(LoadStringA(0, 2, buf, sizeof buf), 26);
    EXPECT_STREQ(buf, "a \"quoted\" word\tand a tab\n");
    EXPECT_EQ(LoadStringA(0, 3, buf, sizeof buf), 23);
    EXPECT_STREQ(buf, "first half, second half");
}

TEST(StringTable, CutsToTheBufferAndReportsMissingTexts) {
    char buf[4] = "xyz";
    EXPECT_EQ(LoadStringA(0, 1, buf, 4), 3);
    EXPECT_STREQ(buf, "sho");
    // A size of 1 leaves room for the NUL alone.
    EXPECT_EQ(LoadStringA(0, 1, buf, 1), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LoadStringA(0, 1, buf, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(LoadStringA(0, 99, buf, 4), 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

}  // namespace
