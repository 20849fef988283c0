/*
 * Checks ParseRegNumber against a table of whole texts, then against lengths and NULs that cut a
 * text short, looking at both the verdict and the number left behind.
 */
#include "parse_reg_number.h"

#include <gtest/gtest.h>

#include <cstring>

using sknp32::ParseRegNumber;

namespace {

struct Case {
    const char* text;
    bool ok;
    LONG value;
};

TEST(ParseRegNumber, ReadsSignedDecimalsUpTo32768) {
    // The rows pair the limits: "32768" fails where "-32768" passes, and " 7" passes as 0 because
    // the blank ends the number before any digit.
    const Case cases[] = {
        {"0", true, 0},          {"7", true, 7},           {"+7", true, 7},
        {"-60", true, -60},      {"300", true, 300},       {"32767", true, 32767},
        {"-32768", true, -32768}, {"7 ", true, 7},         {"7\t", true, 7},
        {"7\r\n", true, 7},      {"12 3", true, 12},       {" 7", true, 0},
        {"+ 7", true, 0},        {"-\t", true, 0},         {"32768", false, 0},
        {"+32768", false, 0},    {"-32769", false, 0},     {"99999999999999", false, 0},
        {"12a", false, 0},       {"a", false, 0},          {"", false, 0},
        {"+", false, 0},         {"-", false, 0},          {"1.5", false, 0},
        {"0x10", false, 0},
    };
    for (const Case& c : cases) {
        // The non-zero start value proves that a failed parse really resets the result to 0.
        LONG value = 12345;
        EXPECT_EQ(ParseRegNumber(c.text, std::strlen(c.text), value), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
}

TEST(ParseRegNumber, StopsAtTheGivenLengthOrANul) {
    LONG value = 0;
    EXPECT_TRUE(sknp32::ParseRegNumber("123abc", 3, value));
    EXPECT_EQ(value, 123);
    // No NUL follows the 'x', so the parse must stop at the inner one, before the size of 4 is
    // reached.
    const char with_nul[] = {'4', '2', '\0', 'x'};
    EXPECT_TRUE(sknp32::ParseRegNumber(with_nul, sizeof with_nul, value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(sknp32::ParseRegNumber("-5", 1, value));  // the sign alone
    EXPECT_FALSE(sknp32::ParseRegNumber(nullptr, 4, value));
}

}  // namespace
