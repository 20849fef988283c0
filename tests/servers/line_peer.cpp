/*
 * Runs the line-peer program as a child process and turns the lines it prints into values. start()
 * spawns it and takes the port from its ready line; next_report() then reads on in the same output
 * until a connection's closing line turns up, so start() has to succeed first and each report is
 * handed out once.
 */
#include "line_peer.h"

#include "fake_host.h"

#include <signal.h>

#include <chrono>

namespace testservers {

std::string line_peer_path() { return std::string(SK_BIN_DIR) + "/line-peer"; }

bool LinePeer::start(const std::vector<std::string>& options, int timeout_ms) {
  std::vector<std::string> argv{line_peer_path()};
  argv.insert(argv.end(), options.begin(), options.end());
  std::string ready;
  if (!start_and_wait_ready(child_, argv, "line-peer", timeout_ms, ready, error_)) return false;
  // The leading "0" lets an empty value parse as 0, where stoul would throw; "040123" still gives
  // 40123.
  port_ = static_cast<std::uint16_t>(std::stoul("0" + ready_value(ready, "port")));
  if (port_ == 0) {
    error_ = "line-peer gave no port: " + ready;
    return false;
  }
  return true;
}

bool LinePeer::release_reads() { return child_.pid() > 0 && ::kill(child_.pid(), SIGUSR1) == 0; }

bool LinePeer::next_report(LinePeerReport& out, int timeout_ms) {
  // One deadline covers the whole call, so skipped lines never lengthen the wait.
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string line;
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !child_.read_line(line, static_cast<int>(left.count()))) return false;
    if (line.rfind("line-peer closed", 0) != 0) continue;
    out.connection = static_cast<unsigned>(std::stoul("0" + ready_value(line, "connection")));
    out.received = std::stoull("0" + ready_value(line, "received"));
    out.lines = std::stoull("0" + ready_value(line, "lines"));
    out.fnv = ready_value(line, "fnv");
    return true;
  }
}

}  // namespace testservers
