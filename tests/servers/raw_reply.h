// RPC reply messages built byte by byte (RFC 5531 section 9), so that the
// raw responder can send what a library server never would.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testservers {

using Bytes = std::vector<uint8_t>;

struct RawCall {
  uint32_t xid = 0;
  uint32_t program = 0;
  uint32_t version = 0;
  uint32_t procedure = 0;
};

// The header of a CALL message (RFC 5531 rpc_msg with mtype CALL, rpcvers
// 2); nothing when the bytes are not one.
std::optional<RawCall> parse_raw_call(const Bytes& message);

// MSG_ACCEPTED with a null verifier whose body is verifier_length bytes
// (padded to a multiple of 4), SUCCESS and the result bytes.
Bytes accepted_success(uint32_t xid, uint32_t verifier_length, const Bytes& results);
// MSG_ACCEPTED, PROG_MISMATCH with the lowest and highest version.
Bytes accepted_prog_mismatch(uint32_t xid, uint32_t low, uint32_t high);
// MSG_DENIED, AUTH_ERROR with an auth_stat.
Bytes denied_auth(uint32_t xid, uint32_t auth_stat);
// MSG_DENIED, RPC_MISMATCH with the lowest and highest RPC version.
Bytes denied_rpc_mismatch(uint32_t xid, uint32_t low, uint32_t high);

// Parses hexadecimal digits into bytes; false on an odd count or a bad digit.
[[nodiscard]] bool parse_hex(const std::string& text, Bytes& out);

}  // namespace testservers
