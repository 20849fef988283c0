/*
 * Runs the cursor and the writer on tiny arrays, up to and past their last byte. The checks after
 * a failure matter most: the position must not have moved, and earlier output must stay.
 */
#include <gtest/gtest.h>

#include "byte_cursor.h"

TEST(ByteCursor, FetchesFailWholeAtTheEnd) {
    const uint8_t data[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
    ByteCursor c(data);
    uint32_t v32 = 0;
    ASSERT_TRUE(c.fetch_be32(v32));
    EXPECT_EQ(v32, 0x12345678u);
    EXPECT_FALSE(c.fetch_be32(v32));
    uint16_t v16 = 0;
    EXPECT_FALSE(c.fetch_be16(v16));
    // One byte is left, too few for either fetch that failed but enough for the next.
    EXPECT_EQ(c.position(), 4u);
    uint8_t v8 = 0;
    ASSERT_TRUE(c.fetch_u8(v8));
    EXPECT_EQ(v8, 0x9A);
    EXPECT_FALSE(c.fetch_u8(v8));
    EXPECT_FALSE(c.skip(1));
    EXPECT_TRUE(c.seek(5));
    EXPECT_FALSE(c.seek(6));
}

TEST(ByteCursor, OpaqueChecksLengthPaddingAndMaximum) {
    const uint8_t data[] = {0, 0, 0, 3, 'a', 'b', 'c', 0, 0xFF};
    ByteCursor c(data);
    std::span<const uint8_t> body;
    EXPECT_FALSE(c.fetch_opaque(2, body));
    EXPECT_EQ(c.position(), 0u);
    ASSERT_TRUE(c.fetch_opaque(3, body));
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(c.position(), 8u);
    const uint8_t lying[] = {0x7F, 0xFF, 0xFF, 0xFF, 1, 2};
    ByteCursor l(lying);
    // The maximum lets any length through, so only the two bytes remaining can refuse this one.
    EXPECT_FALSE(l.fetch_opaque(0xFFFFFFFF, body));
    EXPECT_EQ(l.position(), 0u);
    const uint8_t unpadded[] = {0, 0, 0, 1, 'x'};
    ByteCursor u(unpadded);
    // The length 1 pads to 4, and just one byte follows.
    EXPECT_FALSE(u.fetch_opaque(4, body));
}

TEST(ByteWriter, RefusesWhatDoesNotFit) {
    uint8_t out[6] = {};
    ByteWriter w(out);
    w.put_be32(0xA1B2C3D4);
    w.put_be16(0x0102);
    EXPECT_TRUE(w.ok());
    w.put_u8(1);
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.position(), 6u);
    EXPECT_EQ(out[0], 0xA1);
    EXPECT_EQ(out[5], 0x02);
}
