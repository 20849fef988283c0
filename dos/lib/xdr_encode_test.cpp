/*
 * Checks the edge cases of the signed 16-bit number parser, the XDR string writer and the pcnfsd
 * scrambler: exact limits, characters that end a number, padding, cutting, and buffers one or two
 * bytes too small.
 */
#include <gtest/gtest.h>

#include <array>

#include "rpc_client.h"

TEST(ParseSignedDecimal, Cases) {
    const struct { const char* text; size_t len; int rc; int value; } cases[] = {
        {"-32768", 6, 0, -32768}, {"32767", 5, 0, 32767}, {"32768", 5, 1, 0}, {"-32769", 6, 1, 0},
        {"12a", 3, 1, 0},         {"12 ", 3, 0, 12},      {"12\tx", 4, 0, 12}, {"12\n", 3, 0, 12},
        {"12\r", 3, 0, 12},       {"+", 1, 1, 0},         {"-", 1, 1, 0},      {"", 0, 1, 0},
        {" 5", 2, 0, 0},          {"+7", 2, 0, 7},        {"123", 2, 0, 12},   {"99999999", 8, 1, 0},
        {"- 5", 3, 1, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        // 99 is none of the expected values, so the second check also shows that a refused text
        // sets the output to 0.
        int16_t v = 99;
        EXPECT_EQ(parse_signed_decimal(k.text, k.len, &v), k.rc);
        EXPECT_EQ(v, k.value);
    }
    int16_t v = 1;
    const char nul[] = {'4', '\0', 'x'};
    EXPECT_EQ(parse_signed_decimal(nul, 3, &v), 0);
    EXPECT_EQ(v, 4);
}

TEST(XdrString, CountedPaddedAndCut) {
    std::array<uint8_t, 16> out{};
    // The result is the padded text without its count word: 5 characters pad to 8, though 12 bytes
    // are filled.
    EXPECT_EQ(xdr_put_string("abcde", out, 64), 8);
    const uint8_t want[] = {0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(out.data(), want, sizeof want));
    EXPECT_EQ(xdr_put_string("abcdef", out, 3), 4);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(xdr_put_string("", out, 3), 0);
    std::array<uint8_t, 7> small{};
    EXPECT_EQ(xdr_put_string("abcd", small, 64), -1);
}

TEST(PcnfsdScramble, EachByteXor5BKeptTo7Bits) {
    std::array<uint8_t, 16> out{};
    // Here the count word is included: 4 bytes plus "ab" padded to 4.
    EXPECT_EQ(pcnfsd_scramble("ab", out), 8);
    EXPECT_EQ(out[3], 2);
    EXPECT_EQ(out[4], ('a' ^ 0x5B) & 0x7F);
    EXPECT_EQ(out[5], ('b' ^ 0x5B) & 0x7F);
    EXPECT_EQ(out[6], 0);
    // 0xE1 ^ 0x5B is 0xBA, and dropping the top bit leaves 0x3A.
    EXPECT_EQ(pcnfsd_scramble("\xE1", out), 8);
    EXPECT_EQ(out[4], (0xE1 ^ 0x5B) & 0x7F);
    std::array<uint8_t, 6> small{};
    EXPECT_EQ(pcnfsd_scramble("abcd", small), -1);
}
