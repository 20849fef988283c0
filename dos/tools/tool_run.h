// Test helper of the DOS tools: runs a built program of the suite as a
// child (standard input from a text, standard output and error gathered
// apart, bounded in time, the child always reaped), optionally with a
// limit on the size of the files it may write; and the message numbers
// that SKDEBUG puts in its output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace tooltest {

struct Run {
    int status = -1;  // exit status; -1 when killed, timed out or not started
    std::string out, err;
};

struct RunOptions {
    std::string input;          // standard input
    long file_size_limit = -1;  // RLIMIT_FSIZE in bytes; -1 none
    const char* stdout_file = nullptr;  // standard output to this file instead
    int timeout_ms = 30000;
};

// The numbers of "[n]" in SKDEBUG output, in order.
inline std::vector<int> message_numbers(const std::string& out) {
    std::vector<int> n;
    for (size_t at = out.find('['); at != std::string::npos; at = out.find('[', at + 1)) {
        const size_t end = out.find(']', at);
        if (end == std::string::npos || end == at + 1) continue;
        const std::string digits = out.substr(at + 1, end - at - 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) n.push_back(std::stoi(digits));
    }
    return n;
}

inline Run run_tool(const std::string& program, const std::vector<std::string>& args,
                    const RunOptions& opt = {}) {
    Run r;
    ::signal(SIGPIPE, SIG_IGN);  // a child that ends before reading all its input
    std::string path = std::string(SK_BIN_DIR) + "/" + program;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> av;
    for (auto& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return r;
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return r;
    const int out_file = opt.stdout_file ? ::open(opt.stdout_file, O_WRONLY | O_CLOEXEC) : -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        ::dup2(in[0], 0);
        ::dup2(out_file >= 0 ? out_file : out[1], 1);
        ::dup2(err[1], 2);
        if (opt.file_size_limit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
            rlimit lim{static_cast<rlim_t>(opt.file_size_limit), static_cast<rlim_t>(opt.file_size_limit)};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        ::execve(av[0], av.data(), environ);
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (out_file >= 0) ::close(out_file);
    if (pid < 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        return r;
    }
    // Feed and drain together, so that neither side's pipe fills and stops
    // the other.
    size_t fed = 0;
    int fds[3] = {in[1], out[0], err[0]};
    if (opt.input.empty()) {
        ::close(in[1]);
        fds[0] = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(opt.timeout_ms);
    while ((fds[1] >= 0 || fds[2] >= 0) && std::chrono::steady_clock::now() < deadline) {
        pollfd p[3] = {{fds[0], POLLOUT, 0}, {fds[1], POLLIN, 0}, {fds[2], POLLIN, 0}};
        if (::poll(p, 3, 100) <= 0) continue;
        if (fds[0] >= 0 && (p[0].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(fds[0], opt.input.data() + fed, opt.input.size() - fed);
            if (n > 0) fed += static_cast<size_t>(n);
            if (n <= 0 || fed == opt.input.size()) {
                ::close(fds[0]);
                fds[0] = -1;
            }
        }
        for (int i = 1; i < 3; ++i) {
            if (fds[i] < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            const ssize_t n = ::read(fds[i], buf, sizeof buf);
            if (n <= 0) {
                ::close(fds[i]);
                fds[i] = -1;
            } else {
                (i == 1 ? r.out : r.err).append(buf, static_cast<size_t>(n));
            }
        }
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
    int st = 0;
    for (int waited = 0; waited < 5000; waited += 10) {
        if (::waitpid(pid, &st, WNOHANG) == pid) {
            r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            return r;
        }
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &st, 0);
    return r;
}

}  // namespace tooltest
