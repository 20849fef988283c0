/*
 * Reads the fixed start of an RPC call and writes whole replies by appending big-endian 32-bit
 * words to a byte vector. A caller takes the xid from parse_raw_call and passes it to one of the
 * reply builders, which share reply_header for the first three words. No state is kept between
 * calls.
 */
#include "raw_reply.h"

namespace testservers {

namespace {

void put32(Bytes& b, uint32_t v) {
  b.push_back(v >> 24);
  b.push_back(v >> 16);
  b.push_back(v >> 8);
  b.push_back(v);
}

// The caller must make sure that at + 4 bytes exist; nothing is checked here.
uint32_t get32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

constexpr uint32_t kReply = 1, kAccepted = 0, kDenied = 1;

Bytes reply_header(uint32_t xid, uint32_t state) {
  Bytes b;
  put32(b, xid);
  put32(b, kReply);
  put32(b, state);
  return b;
}

}  // namespace

std::optional<RawCall> parse_raw_call(const Bytes& m) {
  // Six words make 24 bytes. The size test must come first because get32 reads unchecked.
  if (m.size() < 24 || get32(m, 4) != 0 || get32(m, 8) != 2) return std::nullopt;
  return RawCall{get32(m, 0), get32(m, 12), get32(m, 16), get32(m, 20)};
}

Bytes accepted_success(uint32_t xid, uint32_t verifier_length, const Bytes& results) {
  Bytes b = reply_header(xid, kAccepted);
  put32(b, 0);  // AUTH_NONE
  put32(b, verifier_length);
  // Rounds up to whole words: a length of 5 appends 8 zero bytes, 0 appends none.
  b.insert(b.end(), (verifier_length + 3) / 4 * 4, 0);
  put32(b, 0);  // SUCCESS
  b.insert(b.end(), results.begin(), results.end());
  return b;
}

Bytes accepted_prog_mismatch(uint32_t xid, uint32_t low, uint32_t high) {
  Bytes b = reply_header(xid, kAccepted);
  put32(b, 0);
  put32(b, 0);
  put32(b, 2);  // PROG_MISMATCH
  put32(b, low);
  put32(b, high);
  return b;
}

Bytes denied_auth(uint32_t xid, uint32_t auth_stat) {
  Bytes b = reply_header(xid, kDenied);
  put32(b, 1);  // AUTH_ERROR
  put32(b, auth_stat);
  return b;
}

Bytes denied_rpc_mismatch(uint32_t xid, uint32_t low, uint32_t high) {
  Bytes b = reply_header(xid, kDenied);
  put32(b, 0);  // RPC_MISMATCH
  put32(b, low);
  put32(b, high);
  return b;
}

bool parse_hex(const std::string& text, Bytes& out) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (text.size() % 2) return false;
  Bytes b;
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    b.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  // Assigned only after every digit was good, so a failed parse leaves out unchanged.
  out = std::move(b);
  return true;
}

}  // namespace testservers
