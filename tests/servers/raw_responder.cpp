/*
 * Runs the responder as a child process and reads back what it did. start() makes a directory for
 * the log, turns the options into a command line and waits for the ready line, from which the port
 * getters take their numbers. The log file is read afresh on each query, so waiting for calls
 * means polling it. The destructor stops the child before deleting its directory.
 */
#include "raw_responder.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "fake_host.h"

namespace testservers {

RawResponder::~RawResponder() {
  stop();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool RawResponder::start(const RawOptions& o, int timeout_ms) {
  if (dir_.empty()) dir_ = make_server_dir("rpc-raw-responder");
  if (dir_.empty()) {
    error_ = "cannot make a directory for the responder";
    return false;
  }
  std::vector<std::string> argv = {raw_responder_path(), "--mode", o.mode, "--log", log_path(),
                                   "--low", std::to_string(o.low), "--high", std::to_string(o.high)};
  // An explicit 0 is passed on: in drop mode it drops nothing, whereas leaving the flag out drops
  // one request.
  if (o.first >= 0) argv.insert(argv.end(), {"--first", std::to_string(o.first)});
  if (o.value >= 0) argv.insert(argv.end(), {"--value", std::to_string(o.value)});
  if (!o.result_hex.empty()) argv.insert(argv.end(), {"--result", o.result_hex});
  if (o.register_program)
    argv.insert(argv.end(), {"--register", std::to_string(o.register_program),
                             std::to_string(o.register_version)});
  if (!o.udp) argv.push_back("--no-udp");
  if (!o.tcp) argv.push_back("--no-tcp");
  return start_and_wait_ready(child_, argv, "rpc-raw-responder", timeout_ms, ready_, error_);
}

bool RawResponder::stop() { return child_.stop() == 0; }

unsigned RawResponder::udp_port() const {
  std::string v = ready_value(ready_, "udp");
  return v.empty() ? 0 : static_cast<unsigned>(std::stoul(v));
}

unsigned RawResponder::tcp_port() const {
  std::string v = ready_value(ready_, "tcp");
  return v.empty() ? 0 : static_cast<unsigned>(std::stoul(v));
}

bool RawResponder::wait_for_calls(size_t count, int timeout_ms) const {
  // The log is checked before the time, so a timeout of 0 still looks once.
  for (int waited = 0;; waited += 20) {
    if (calls().size() >= count) return true;
    if (waited >= timeout_ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testservers
