// Test helpers of the mount tool: run the built skmnt as a child (pipes or a
// pseudo-terminal, bounded reads, the child always reaped), pick the message
// numbers out of SKDEBUG output, and give a test a machine with the stack
// kernel, the driver stand-in and a fresh per-run state.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "config_messages.h"
#include "dos_drives.h"
#include "ini_file.h"
#include "kernel_calls.h"
#include "machine.h"
#include "msg_catalogue.h"
#include "mount_drive.h"
#include "resolver.h"
#include "rpc_client.h"
#include "temp_machine.h"
#include "test_driver.h"

extern char** environ;

namespace mounttest {

// The numbers of "[n]" in SKDEBUG output, in order.
inline std::vector<int> message_numbers(const std::string& out) {
    std::vector<int> n;
    for (size_t at = out.find('['); at != std::string::npos; at = out.find('[', at + 1)) {
        size_t end = out.find(']', at);
        if (end == std::string::npos || end == at + 1) continue;
        std::string digits = out.substr(at + 1, end - at - 1);
        if (digits.find_first_not_of("0123456789") == std::string::npos) n.push_back(std::stoi(digits));
    }
    return n;
}

inline bool contains_in_order(const std::vector<int>& all, const std::vector<int>& wanted) {
    size_t i = 0;
    for (int n : all)
        if (i < wanted.size() && n == wanted[i]) ++i;
    return i == wanted.size();
}

struct RunResult {
    int status = -1;  // exit status, -1 when killed or not started
    std::string out;  // standard output and error
};

inline std::string skmnt_path() { return std::string(SK_BIN_DIR) + "/skmnt"; }

// The environment of a child: ours with these NAME=value entries set
// (an entry "NAME=" with nothing after removes NAME).
inline std::vector<std::string> child_env(const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        bool replaced = false;
        for (const std::string& v : set)
            if (s.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(s);
    }
    for (const std::string& v : set)
        if (v.back() != '=') env.push_back(v);
    return env;
}

inline std::vector<char*> pointers(std::vector<std::string>& v) {
    std::vector<char*> p;
    for (auto& s : v) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// Reads what fd has until it closes or time runs out (milliseconds).
inline void drain(int fd, std::string& out, int timeout_ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    char buf[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return;
        out.append(buf, static_cast<size_t>(n));
    }
}

inline int reap(pid_t pid, int timeout_ms) {
    int st = 0;
    for (int waited = 0; waited < timeout_ms; waited += 10) {
        if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &st, 0);
    return -1;
}

// Runs skmnt with args, standard input from stdin_text, output gathered.
inline RunResult run_skmnt(const std::vector<std::string>& args, const std::vector<std::string>& env_set,
                           const std::string& stdin_text = "", int timeout_ms = 30000) {
    RunResult r;
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> argv{skmnt_path()};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = child_env(env_set);
    auto av = pointers(argv);
    auto ev = pointers(env);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), ev.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    if (rc == 0) {
        (void)!::write(in[1], stdin_text.data(), stdin_text.size());
        ::close(in[1]);
        drain(out[0], r.out, timeout_ms);
        r.status = reap(pid, 5000);
    } else {
        ::close(in[1]);
    }
    ::close(out[0]);
    return r;
}

// How long a test waits for one step of a child skmnt at a terminal (a
// prompt, the echo turned off, its end). A step may make four RPC calls (a
// port look-up and an AUTH for each pcnfsd version), and skmnt gives each
// up to its time-out of 5 s, resends and a last 2 s receive included: about
// 8 s a call, 32 s a step, before it answers a silent server itself. A
// wait beyond that fails only for a child that hangs, not for a loaded
// machine's slow replies.
inline constexpr int kPtyStepMs = 60000;

// A child skmnt on a pseudo-terminal.
class PtyChild {
public:
    PtyChild(const std::vector<std::string>& args, const std::vector<std::string>& env_set) {
        std::vector<std::string> argv{skmnt_path()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<std::string> env = child_env(env_set);
        auto av = pointers(argv);
        auto ev = pointers(env);
        pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::execve(av[0], av.data(), ev.data());
            ::_exit(127);
        }
    }
    ~PtyChild() {
        if (pid_ > 0 && status_ == -2) status_ = reap(pid_, 0);
        if (master_ >= 0) ::close(master_);
    }
    bool started() const { return pid_ > 0; }
    // Reads until the output so far holds text (true) or time runs out.
    bool wait_for(const std::string& text, int timeout_ms = kPtyStepMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        char buf[1024];
        while (out_.find(text, seen_) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return false;
            out_.append(buf, static_cast<size_t>(n));
        }
        seen_ = out_.find(text, seen_) + text.size();
        return true;
    }
    void type(const std::string& keys) { (void)!::write(master_, keys.data(), keys.size()); }
    // Waits until the child has turned the terminal's echo off (it prints
    // a password prompt first and only then reads without echo), so that
    // keys typed after it are not echoed by the terminal itself.
    bool wait_for_no_echo(int timeout_ms = kPtyStepMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        termios t{};
        while (::tcgetattr(master_, &t) == 0 && (t.c_lflag & ECHO)) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    // Reads the rest and reaps the child (killed after the time-out).
    int finish(int timeout_ms = kPtyStepMs) {
        drain(master_, out_, timeout_ms);
        status_ = reap(pid_, 5000);
        return status_;
    }
    const std::string& output() const { return out_; }

private:
    pid_t pid_ = -1;
    int master_ = -1;
    int status_ = -2;
    std::string out_;
    size_t seen_ = 0;
};

// Forgets every per-run state of the libraries (the tests run several
// programs' worth of work in one process).
inline void forget_run_state() {
    ini_close();
    msg_file_close();
    msg_set_debug(false);
    kernel_forget_for_tests();
    resolver_forget_for_tests();
    rpc_forget_for_tests();
    dos::reset_drive_state();
    report_no_free_entry_reset();
    mount_run() = MountRun{};
    kernel_error = 0;
    kernel_suberror = 0;
}

// A machine with the stack kernel (own address other than loopback, so that
// loopback hosts are remote), the driver stand-in and the catalogue.
class MountMachine {
public:
    explicit MountMachine(const std::vector<std::string>& driver_seeds = {"drive-entries=8"}) {
        forget_run_state();
        machine::set_setting("stack.loaded", "yes");
        machine::set_setting("stack.address", "10.11.12.13");
        machine::set_setting("stack.large_buffer_size", "4096");
        machine::set_setting("lastdrive", "h");
        driver_ = std::make_unique<driver::TestDriver>(driver_seeds);
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        ::setenv("SKDEBUG", "1", 1);
    }
    ~MountMachine() {
        driver_.reset();
        forget_run_state();
        ::unsetenv("MORAVMSG");
        ::unsetenv("SKDEBUG");
        ::unsetenv("MORAV");
    }
    bool loaded() const { return driver_->loaded(); }
    const std::filesystem::path& dir() const { return m_.dir(); }
    std::string path(const char* name) const { return (m_.dir() / name).string(); }
    // Environment entries for a child skmnt.
    std::vector<std::string> env(const std::string& ini) const {
        return {"PC_ROOT=" + m_.dir().string(), std::string("MORAVMSG=") + SK_BIN_DIR, "MORAV=" + ini,
                "SKDEBUG=1"};
    }

private:
    machine::TempMachine m_;
    std::unique_ptr<driver::TestDriver> driver_;
};

}  // namespace mounttest
