/*
 * Runs child programs with their standard output on a pipe and puts a time limit on each wait.
 * ChildProcess keeps a long-lived server whose lines are read one at a time until stop(), while
 * run_program() collects the whole output of a short one. Both start the child through
 * spawn_piped() and reap it through wait_for().
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace testservers {

namespace {

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Waits for pid up to timeout_ms; the wait status, or -1 when it still runs.
int wait_for(pid_t pid, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return status;
    // An error such as no such child ends the wait with 0, because -1 is reserved for a child that
    // still runs.
    if (r < 0 && errno != EINTR) return 0;
    if (now_ms() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

bool spawn_piped(const std::vector<std::string>& argv, pid_t& pid, int& out, std::string& why) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the child. The copy made on descriptor 1 does not
  // inherit the flag and stays open.
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) {
    why = "cannot make a pipe";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int rc = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end, or reading would never reach the end of the output
  // after the child exits.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    why = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  out = fds[0];
  return true;
}

}  // namespace

ChildProcess::~ChildProcess() { stop(); }

bool ChildProcess::start(const std::vector<std::string>& argv, std::string& why) {
  if (pid_ > 0) {
    why = "already started";
    return false;
  }
  // Drops text left over from an earlier child, which would otherwise be read as the new one's
  // first line.
  pending_.clear();
  return spawn_piped(argv, pid_, out_, why);
}

bool ChildProcess::read_line(std::string& line, int timeout_ms) {
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    // One read can bring several lines, so stored text is used before the time-out is looked at or
    // the pipe is polled.
    size_t nl = pending_.find('\n');
    if (nl != std::string::npos) {
      line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return true;
    }
    long long left = deadline - now_ms();
    if (out_ < 0 || left <= 0) return false;
    pollfd p{out_, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    char buf[512];
    ssize_t got = read(out_, buf, sizeof buf);
    if (got <= 0) return false;
    pending_.append(buf, static_cast<size_t>(got));
  }
}

int ChildProcess::stop(int timeout_ms) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = wait_for(pid_, timeout_ms);
  // A child that ignores the polite signal is killed, then waited for again so that it leaves no
  // zombie.
  if (status == -1) {
    kill(pid_, SIGKILL);
    status = wait_for(pid_, 5000);
  }
  // Clearing the pid makes a second stop(), such as the destructor's, do nothing and lets start()
  // be used again.
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return status;
}

bool ChildProcess::running() const {
  if (pid_ <= 0) return false;
  siginfo_t info{};
  // WNOWAIT leaves the exit status for stop() to collect. With WNOHANG, si_pid stays 0 while the
  // child has not exited.
  return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == 0;
}

int run_program(const std::vector<std::string>& argv, std::string& output, int timeout_ms) {
  output.clear();
  pid_t pid = -1;
  int out = -1;
  std::string why;
  if (!spawn_piped(argv, pid, out, why)) return -1;
  long long deadline = now_ms() + timeout_ms;
  char buf[4096];
  // The pipe is emptied before the wait, since a child that fills it would block and never exit.
  for (;;) {
    long long left = deadline - now_ms();
    if (left <= 0) break;
    pollfd p{out, POLLIN, 0};
    int n = poll(&p, 1, static_cast<int>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    ssize_t got = read(out, buf, sizeof buf);
    if (got <= 0) break;
    output.append(buf, static_cast<size_t>(got));
  }
  close(out);
  // The child gets only what is left of the same time limit, at least 0, so reading and waiting
  // share one budget.
  int status = wait_for(pid, static_cast<int>(std::max<long long>(deadline - now_ms(), 0)));
  if (status == -1) {
    kill(pid, SIGKILL);
    wait_for(pid, 5000);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testservers
