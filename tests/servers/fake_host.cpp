/*
 * Runs the fake NFS host as a child process and gives tests its ports and its call log. start()
 * writes the configuration into a directory made once per object, launches the child and keeps its
 * ready line, from which port() later takes its answers. calls() reads the log file anew each
 * time. The directory lasts until the destructor, so the log can still be read after stop().
 */
#include "fake_host.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testservers {

std::string fake_nfshost_path() { return std::string(SK_BIN_DIR) + "/fake-nfshost"; }
std::string raw_responder_path() { return std::string(SK_BIN_DIR) + "/rpc-raw-responder"; }

std::string make_server_dir(const char* stem) {
  const char* tmp = getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp overwrites the X characters in place, hence the
  // writable buffer with its own NUL.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + stem + ".XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  return mkdtemp(buf.data()) ? std::string(buf.data()) : std::string();
}

std::string ready_value(const std::string& ready_line, const std::string& key) {
  std::istringstream in(ready_line);
  std::string word;
  // The '=' must follow the key directly, so nfs/udp finds nfs/udp=2049 and returns 2049, but a
  // longer word that merely begins with the key is passed over.
  while (in >> word)
    if (word.size() > key.size() && word.compare(0, key.size(), key) == 0 && word[key.size()] == '=')
      return word.substr(key.size() + 1);
  return {};
}

bool start_and_wait_ready(ChildProcess& child, const std::vector<std::string>& argv,
                          const std::string& name, int timeout_ms, std::string& ready_line,
                          std::string& error) {
  if (!child.start(argv, error)) return false;
  std::string line;
  // timeout_ms bounds the wait for one line, not for the whole start; lines other than the ready
  // line are dropped.
  while (child.read_line(line, timeout_ms)) {
    if (line.rfind(name + " ready", 0) == 0) {
      ready_line = line;
      return true;
    }
  }
  // The loop ends on a time-out or at the end of output, so the child may still run; stop() covers
  // both. The number reported is the raw wait status: exit status 3 reads 768.
  int status = child.stop(2000);
  error = name + " did not become ready (wait status " + std::to_string(status) + ")";
  return false;
}

FakeHost::~FakeHost() {
  // The host goes first, because its log lies in the directory removed next.
  stop();
  if (!dir_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool FakeHost::start(const HostConfig& config, int timeout_ms) {
  if (dir_.empty()) dir_ = make_server_dir("fake-nfshost");
  if (dir_.empty()) {
    error_ = "cannot make a directory for the host";
    return false;
  }
  HostConfig c = config;
  c.log_path = log_path();
  {
    // The inner block closes the stream before the child is started, so the configuration is
    // written out when the child opens it.
    std::ofstream out(config_path(), std::ios::trunc);
    out << c.to_text();
    if (!out) {
      error_ = "cannot write " + config_path();
      return false;
    }
  }
  return start_and_wait_ready(child_, {fake_nfshost_path(), "--config", config_path()},
                              "fake-nfshost", timeout_ms, ready_, error_);
}

bool FakeHost::start_at_free_port(HostConfig config, uint16_t HostConfig::*port, int timeout_ms) {
  // Another process can take the port between the pick and the host's own bind, hence a new pick
  // on each attempt.
  for (int attempt = 0; attempt < 3; ++attempt) {
    config.*port = pick_free_port();
    if (config.*port == 0) {
      error_ = "no free port below 32768";
      return false;
    }
    if (start(config, timeout_ms)) return true;
    // If the port is still free, the start failed for another reason and error_ keeps the host's
    // own message.
    if (port_is_free(config.*port)) return false;  // not the port's fault
  }
  error_ += " (the picked ports were taken)";
  return false;
}

bool FakeHost::stop() {
  int status = child_.stop();
  // A wait status of 0 means a normal exit with 0; death by a signal, or -1 for no child, gives
  // false.
  return status == 0;
}

unsigned FakeHost::port(const std::string& program, const std::string& transport) const {
  std::string v = ready_value(ready_, program + "/" + transport);
  return v.empty() ? 0 : static_cast<unsigned>(std::stoul(v));
}

std::vector<CallRecord> FakeHost::calls() const { return read_call_log(log_path()); }

std::vector<CallRecord> FakeHost::calls(const std::string& program,
                                        const std::string& procedure) const {
  std::vector<CallRecord> out;
  for (auto& c : calls())
    if (c.program == program && c.procedure == procedure) out.push_back(std::move(c));
  return out;
}

bool FakeHost::wait_for_calls(const std::string& program, const std::string& procedure,
                              size_t count, int timeout_ms) const {
  // Looks at the log before the first sleep and again after the last one. Only the sleeps are
  // counted, not the time spent reading the log.
  for (int waited = 0;; waited += 20) {
    if (calls(program, procedure).size() >= count) return true;
    if (waited >= timeout_ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testservers

