/*
 * Checks the formatter through its public functions, comparing the text and, in places, the
 * returned length. The cases cover the integer size in each form, the flags with width and
 * precision, strings, and the cut of long output.
 */
#include "wsprintf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Wsprintf, SixteenBitFormsReadWordsUnlessLong) {
    char buf[64];
    // Only the low words print: 70000 - 65536 is 4464, 0x12345 leaves 2345 and 0xABCDE leaves
    // BCDE. Four fields of four characters and three bars make 19.
    EXPECT_EQ(wsprintf(buf, "%d|%u|%x|%X", 70000, 70000, 0x12345, 0xABCDE), 19);
    EXPECT_STREQ(buf, "4464|4464|2345|BCDE");
    wsprintf(buf, "%d %d", -1, 65535);
    EXPECT_STREQ(buf, "-1 -1");
    wsprintf(buf, "%ld|%lu|%lx|%li", 70000, 4000000000u, 0xDEADBEEFu, -70000);
    EXPECT_STREQ(buf, "70000|4000000000|deadbeef|-70000");
    wsprintf(buf, "%Fs and %Ns, %Fd", "far", "near", 12);
    EXPECT_STREQ(buf, "far and near, 12");
}

TEST(Wsprintf, ThirtyTwoBitFormsReadInts) {
    char buf[64];
    wsprintfA(buf, "%d|%hd|%u", 70000, 70000, 70000);
    EXPECT_STREQ(buf, "70000|4464|70000");
}

TEST(Wsprintf, FlagsWidthsAndPrecisions) {
    char buf[128];
    struct Case {
        const char* format;
        int value;
        const char* want;
    } cases[] = {
        {"[%5d]", 42, "[   42]"},   {"[%-5d]", 42, "[42   ]"}, {"[%05d]", -42, "[-0042]"},
        {"[%.3d]", 7, "[007]"},      {"[%#x]", 255, "[0xff]"},  {"[%#06X]", 255, "[0X00FF]"},
        {"[%02d:%02d]", 5, "[05:"},  {"[%c]", 'q', "[q]"},      {"100%%", 0, "100%"},
        {"[%q]", 0, "[q]"},
    };
    for (const Case& c : cases) {
        wsprintf(buf, c.format, c.value, 0);
        // Only the start is compared, as the two-field case expects "[05:" and takes its second
        // value from the extra 0.
        EXPECT_EQ(std::string(buf).substr(0, std::string(c.want).size()), c.want) << c.format;
    }
    wsprintf(buf, "[%.3s|%6s|%-6s|%s]", "abcdef", "ab", "ab", static_cast<const char*>(nullptr));
    EXPECT_STREQ(buf, "[abc|    ab|ab    |(null)]");
    wsprintf(buf, "ends with %");
    EXPECT_STREQ(buf, "ends with %");
}

TEST(Wsprintf, OutputIsCutAt1024Bytes) {
    std::string big(2000, 'x');
    char buf[2100];
    // 1023 characters and the NUL fill the 1024 bytes.
    EXPECT_EQ(wsprintf(buf, "%s", big.c_str()), 1023);
    EXPECT_EQ(std::string(buf), std::string(1023, 'x'));
}

}  // namespace
