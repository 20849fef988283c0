/*
 * Checks case mapping, the single-character pointer form, classification and stepping, mostly with
 * letters above 0x7F, where plain ASCII rules would give other results.
 */
#include "ansi_case.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(AnsiCase, ConvertsTheWholeCharacterSet) {
    char s[] = "abc \xE9\xE7\xFF\x9A\xDF\xF7 XYZ";
    EXPECT_EQ(AnsiUpper(s), s);
    EXPECT_STREQ(s, "ABC \xC9\xC7\x9F\x8A\xDF\xF7 XYZ");  // sharp s and the division sign stay
    // Converting back restores the accented letters, so only XYZ now differs from the starting
    // text.
    AnsiLower(s);
    EXPECT_STREQ(s, "abc \xE9\xE7\xFF\x9A\xDF\xF7 xyz");
    // The NUL in the middle shows that the buffer form goes by length.
    char buf[3] = {'a', '\0', 'b'};
    EXPECT_EQ(AnsiUpperBuff(buf, 3), 3u);
    EXPECT_EQ(buf[2], 'B');
}

TEST(AnsiCase, AOneCharacterPointerConvertsThatCharacter) {
    auto c = reinterpret_cast<std::uintptr_t>(AnsiUpper(reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(0xE0))));
    EXPECT_EQ(c, 0xC0u);
}

TEST(AnsiCase, Classifies) {
    EXPECT_TRUE(IsCharAlpha('\xE9'));
    EXPECT_TRUE(IsCharUpper('\xC9'));
    EXPECT_TRUE(IsCharLower('\xDF'));
    EXPECT_FALSE(IsCharAlpha('\xD7'));
    EXPECT_FALSE(IsCharAlpha('1'));
    EXPECT_TRUE(IsCharAlphaNumeric('1'));
    const char* s = "ab";
    EXPECT_EQ(AnsiNext(s), s + 1);
    // s + 2 is the terminating NUL, where AnsiNext stays put.
    EXPECT_EQ(AnsiNext(s + 2), s + 2);
    EXPECT_EQ(AnsiPrev(s, s), s);
}

}  // namespace
