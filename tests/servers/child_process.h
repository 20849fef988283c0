// Starting, watching and stopping the test servers as child processes:
// posix_spawn with an argument vector (no shell), standard output on a pipe.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testservers {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // stops the child if it still runs
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with argv; its standard output comes to a pipe,
  // standard error is the caller's. False with why on failure.
  [[nodiscard]] bool start(const std::vector<std::string>& argv, std::string& why);

  // Reads one line of the child's output, waiting at most timeout_ms; false
  // on time-out or end of output.
  [[nodiscard]] bool read_line(std::string& line, int timeout_ms);

  // SIGTERM, then waits up to timeout_ms (SIGKILL after it). Returns the
  // wait status, or -1 when there was no child.
  int stop(int timeout_ms = 5000);

  pid_t pid() const { return pid_; }
  bool running() const;

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string pending_;
};

// Runs a program to its end with the output captured (for rpcinfo and the
// like). Returns the exit status, or -1 when it could not run or did not
// end within timeout_ms (it is then killed).
int run_program(const std::vector<std::string>& argv, std::string& output, int timeout_ms = 20000);

}  // namespace testservers
