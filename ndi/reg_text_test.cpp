/*
 * Checks the registry text conversions and the stepping rule of the setup pages' spin controls.
 * The number and spin tests run tables of cases through one call each, while the mask tests go
 * both ways, from text to mask and from mask to the exact bytes stored.
 */
#include "page_kit.h"
#include "reg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RegNumber, ReadsSignsDigitsAndTheirEnds) {
    struct Case {
        const char* text;
        bool ok;
        long value;
    } cases[] = {
        {"30", true, 30},     {"+7", true, 7},        {"-12", true, -12},   {"5 ", true, 5},
        {"5\t9", true, 5},    {"32767", true, 32767}, {"-32768", true, -32768},
        {" 5", true, 0},      {"- 5", true, 0},       // an end right after the sign or first
        {"", false, 0},       {"+", false, 0},        {"-", false, 0},      {"12a", false, 0},
        {"yes", false, 0},    {"32768", false, 0},    {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no case expects, so a failed parse passes only if it really writes 0.
        long v = 99;
        EXPECT_EQ(ndi::ParseRegNumber(c.text, v), c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(RegPmask, TakesThreeOrFourOctalDigits) {
    uint16_t m = 0;
    EXPECT_TRUE(ndi::parse_pmask("775", m));
    EXPECT_EQ(m, 0775);
    EXPECT_TRUE(ndi::parse_pmask("1777", m));
    EXPECT_EQ(m, 01777);
    for (const char* bad : {"77", "888", "77777", "", "7a7", "-77"}) EXPECT_FALSE(ndi::parse_pmask(bad, m)) << bad;
}

TEST(RegPmask, IsWrittenInFiveBytesWithAtLeastThreeDigits) {
    char out[ndi::kPmaskBytes];
    ndi::format_pmask(0775, out);
    // Comparing with an explicit length of 5 takes in the NUL and the padding, which a plain C
    // string comparison would stop short of.
    EXPECT_EQ(std::string(out, sizeof out), std::string("775\0\0", 5));
    ndi::format_pmask(07, out);
    EXPECT_EQ(std::string(out, sizeof out), std::string("007\0\0", 5));
    ndi::format_pmask(01777, out);
    EXPECT_EQ(std::string(out, sizeof out), std::string("1777\0", 5));
    // Starts nonzero so that reading back the zero mask, written as "000", has a visible effect.
    uint16_t m = 1;
    ndi::format_pmask(0, out);
    EXPECT_TRUE(ndi::parse_pmask(out, m));
    EXPECT_EQ(m, 0);
}

// The starting value and the direction choose the step: 30 goes up to 40 but down to 29, and 31
// goes down a full step to 21. Results are then held to the range, so 12995 plus 10 gives 13000.
// SB_TOP gives the maximum and SB_BOTTOM the minimum.
TEST(Spin, StepsByOneBelowThirtyAndByTheStepFromThirty) {
    struct Case {
        long from;
        WORD code;
        long thumb, step, min, max, want;
    } cases[] = {
        {28, SB_LINEUP, 0, 10, 0, 13000, 29},    {29, SB_LINEUP, 0, 10, 0, 13000, 30},
        {30, SB_LINEUP, 0, 10, 0, 13000, 40},    {40, SB_LINEDOWN, 0, 10, 0, 13000, 30},
        {30, SB_LINEDOWN, 0, 10, 0, 13000, 29},  {31, SB_PAGEDOWN, 0, 10, 0, 13000, 21},
        {29, SB_PAGEUP, 0, 10, 0, 13000, 30},    {13000, SB_LINEUP, 0, 10, 0, 13000, 13000},
        {0, SB_LINEDOWN, 0, 10, 0, 13000, 0},    {12995, SB_LINEUP, 0, 10, 0, 13000, 13000},
        {1024, SB_LINEDOWN, 0, 512, 1024, 8192, 1024}, {1024, SB_LINEUP, 0, 512, 1024, 8192, 1536},
        {8, SB_LINEUP, 0, 1, 0, 8, 8},           {50, SB_THUMBPOSITION, 120, 5, 0, 300, 120},
        {50, SB_TOP, 0, 5, 0, 300, 300},         {50, SB_BOTTOM, 0, 512, 512, 8192, 512},
    };
    for (const Case& c : cases) {
        bool changed = false;
        EXPECT_EQ(ndi::pages::spin(c.from, c.code, c.thumb, c.step, c.min, c.max, &changed), c.want)
            << c.from << " code " << c.code;
        // Holds even where the limit keeps the value as it was, as with 13000 stepped up: the flag
        // tells that the code was acted on, not that the number differs.
        EXPECT_TRUE(changed);
    }
    // Starts true, so spin itself has to clear it for a code it ignores.
    bool changed = true;
    EXPECT_EQ(ndi::pages::spin(77, SB_ENDSCROLL, 0, 10, 0, 13000, &changed), 77);
    EXPECT_FALSE(changed);
    EXPECT_EQ(ndi::pages::spin(77, SB_THUMBTRACK, 5, 10, 0, 13000, &changed), 77);
    EXPECT_FALSE(changed);
}

}  // namespace
