// Test support for rpc-raw-responder (the build's bin folder): a loopback
// RPC peer that answers with the faults a library server never sends. See
// raw_responder_main.cpp for the modes; its log lines are
//   PROG VERS PROC TRANSPORT xid=N action=ok|drop|stale-xid|...
// with the numbers of the call (call_log.h parses them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "call_log.h"
#include "child_process.h"

namespace testservers {

struct RawOptions {
  std::string mode = "ok";        // ok, drop, stale-xid, verifier-length, record-mark,
                                  // prog-mismatch, denied-auth, denied-rpc, truncate
  long first = -1;                // --first; -1 leaves the mode's default
  long long value = -1;           // --value; -1 leaves the mode's default
  uint32_t low = 1, high = 1;     // versions of PROG_MISMATCH / RPC_MISMATCH
  std::string result_hex;         // result bytes of a SUCCESS reply
  uint32_t register_program = 0;  // with rpcbind, when not 0
  uint32_t register_version = 0;
  bool udp = true, tcp = true;
};

class RawResponder {
 public:
  RawResponder() = default;
  ~RawResponder();
  RawResponder(const RawResponder&) = delete;
  RawResponder& operator=(const RawResponder&) = delete;

  [[nodiscard]] bool start(const RawOptions& options, int timeout_ms = 20000);
  bool stop();

  unsigned udp_port() const;
  unsigned tcp_port() const;
  const std::string& error() const { return error_; }
  std::string log_path() const { return dir_ + "/calls.log"; }
  std::vector<CallRecord> calls() const { return read_call_log(log_path()); }
  bool wait_for_calls(size_t count, int timeout_ms = 5000) const;

 private:
  ChildProcess child_;
  std::string dir_;
  std::string error_;
  std::string ready_;
};

}  // namespace testservers
