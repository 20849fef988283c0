/*
 * Checks the hand-built RPC replies, the call and hex parsers and the file handle encoding against
 * known values. Expected messages are written as 32-bit words, which words() turns into bytes, so
 * both field order and byte order are compared.
 */
#include "raw_reply.h"

#include <gtest/gtest.h>

#include "file_handle.h"

namespace testservers {
namespace {

Bytes words(std::initializer_list<uint32_t> ws) {
  Bytes b;
  // Shifts of 24, 16, 8 and 0 put the high byte first: 0xAABBCCDD becomes AA BB CC DD on any host.
  for (uint32_t w : ws)
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(w >> s));
  return b;
}

TEST(RawReply, RepliesHaveTheWireLayoutOfRfc5531) {
  EXPECT_EQ(accepted_success(7, 0, {0xAA, 0xBB, 0xCC, 0xDD}),
            words({7, 1, 0, 0, 0, 0, 0xAABBCCDD}));
  // A 6-byte verifier body is padded to 8.
  EXPECT_EQ(accepted_success(7, 6, {}), words({7, 1, 0, 0, 6, 0, 0, 0}));
  EXPECT_EQ(accepted_prog_mismatch(9, 1, 2), words({9, 1, 0, 0, 0, 2, 1, 2}));
  EXPECT_EQ(denied_auth(9, 5), words({9, 1, 1, 1, 5}));
  EXPECT_EQ(denied_rpc_mismatch(9, 2, 2), words({9, 1, 1, 0, 2, 2}));
}

TEST(RawReply, ParsesOnlyCallHeaders) {
  auto call = parse_raw_call(words({0x1234, 0, 2, 150001, 2, 13, 0, 0, 0, 0}));
  ASSERT_TRUE(call);
  EXPECT_EQ(call->xid, 0x1234u);
  EXPECT_EQ(call->program, 150001u);
  EXPECT_EQ(call->version, 2u);
  EXPECT_EQ(call->procedure, 13u);
  EXPECT_FALSE(parse_raw_call(words({1, 1, 2, 3, 4, 5})));   // a reply
  EXPECT_FALSE(parse_raw_call(words({1, 0, 3, 3, 4, 5})));   // RPC version 3
  // Five words end before the procedure number, the sixth word of a call.
  EXPECT_FALSE(parse_raw_call(words({1, 0, 2, 3, 4})));      // short
}

TEST(RawReply, HexParsing) {
  Bytes b;
  ASSERT_TRUE(parse_hex("00fF10", b));
  EXPECT_EQ(b, (Bytes{0x00, 0xff, 0x10}));
  // Both failing inputs, an odd digit count and non-hex letters, must leave the output alone, so
  // it starts with a recognisable value.
  b = {1};
  EXPECT_FALSE(parse_hex("abc", b));
  EXPECT_FALSE(parse_hex("zz", b));
  EXPECT_EQ(b, Bytes{1});
}

TEST(FileHandle, RoundTripsAndRejectsForeignHandles) {
  unsigned char fh[kFileHandleSize];
  make_file_handle(0xC0FFEE, 3, 0x123456789ull, fh);
  uint32_t index = 0;
  ASSERT_TRUE(read_file_handle(fh, 0xC0FFEE, index));
  EXPECT_EQ(index, 3u);
  EXPECT_FALSE(read_file_handle(fh, 0xC0FFEF, index));  // another run of the server
  FileHandle h;
  make_file_handle(0xC0FFEE, 2, 0x42, fh, 7);
  ASSERT_TRUE(read_file_handle(fh, 0xC0FFEE, h));
  EXPECT_EQ(h.export_index, 2u);
  EXPECT_EQ(h.inode, 0x42u);
  EXPECT_EQ(h.node, 7u);
  fh[31] = 1;  // bytes after the node are always zero
  EXPECT_FALSE(read_file_handle(fh, 0xC0FFEE, h));
  // Byte 31 is restored so that only the changed first byte can cause the next refusal.
  fh[31] = 0;
  fh[0] = 'X';
  EXPECT_FALSE(read_file_handle(fh, 0xC0FFEE, index));
}

}  // namespace
}  // namespace testservers
