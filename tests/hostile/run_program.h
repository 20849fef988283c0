// Test helper of the cross-program tests: runs one of the build's programs
// as a child with its own environment changes, optionally as another user
// and under a process limit, its output captured, and always within a
// bounded time (it is killed after it).
//
//   hostile::Run r = hostile::run({hostile::bin("pcdrv"), "status"},
//                                 {.env = {"PC_ROOT=/x"}, .timeout_ms = 20000});
//   EXPECT_EQ(r.status, 0) << r.err;
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace hostile {

inline std::string bin(const char* program) { return std::string(SK_BIN_DIR) + "/" + program; }

struct Options {
    // NAME=value entries to set; "NAME=" with nothing after removes NAME.
    std::vector<std::string> env;
    // Run as this user (and group) instead of the caller's; -1: as the caller.
    long uid = -1;
    // RLIMIT_NPROC for the child and what it starts; 0: unchanged.
    rlim_t nproc = 0;
    int timeout_ms = 30000;
};

struct Run {
    int status = -1;         // exit status; -1 when killed by a signal or the time-out
    bool timed_out = false;
    long ms = 0;             // how long it ran
    std::string out, err;
};

inline std::vector<std::string> child_environment(const std::vector<std::string>& set) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        bool replaced = false;
        for (const std::string& v : set)
            if (s.compare(0, v.find('=') + 1, v, 0, v.find('=') + 1) == 0) replaced = true;
        if (!replaced) env.push_back(s);
    }
    for (const std::string& v : set)
        if (v.back() != '=') env.push_back(v);
    return env;
}

// A started child; wait() collects it.
class Child {
public:
    Child(const std::vector<std::string>& argv, const Options& o) : timeout_ms_(o.timeout_ms) {
        char tmpl[] = "/tmp/hostile-run-XXXXXX";
        if (::mkdtemp(tmpl)) dir_ = tmpl;
        // A child that runs as another user writes its output here too.
        if (o.uid >= 0) ::chmod(dir_.c_str(), 0777);
        const std::string out = dir_ + "/out", err = dir_ + "/err";
        std::vector<std::string> env = child_environment(o.env);
        std::vector<char*> cargv, cenv;
        std::vector<std::string> a(argv);
        for (auto& s : a) cargv.push_back(s.data());
        cargv.push_back(nullptr);
        for (auto& s : env) cenv.push_back(s.data());
        cenv.push_back(nullptr);
        start_ = std::chrono::steady_clock::now();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int o1 = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int o2 = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (in < 0 || o1 < 0 || o2 < 0) ::_exit(126);
            ::dup2(in, 0);
            ::dup2(o1, 1);
            ::dup2(o2, 2);
            if (o.nproc) {
                const rlimit lim{o.nproc, o.nproc};
                if (::setrlimit(RLIMIT_NPROC, &lim) != 0) ::_exit(126);
            }
            if (o.uid >= 0) {
                const auto id = static_cast<uid_t>(o.uid);
                if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) ::_exit(126);
            }
            ::execve(cargv[0], cargv.data(), cenv.data());
            ::_exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0) (void)wait();
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    Run wait() {
        Run r;
        if (pid_ <= 0) return r;
        const auto deadline = start_ + std::chrono::milliseconds(timeout_ms_);
        int st = 0;
        for (;;) {
            const pid_t got = ::waitpid(pid_, &st, WNOHANG);
            if (got == pid_) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &st, 0);
                r.timed_out = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        r.ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
        if (!r.timed_out && WIFEXITED(st)) r.status = WEXITSTATUS(st);
        r.out = slurp(dir_ + "/out");
        r.err = slurp(dir_ + "/err");
        return r;
    }

private:
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    pid_t pid_ = -1;
    int timeout_ms_;
    std::string dir_;
    std::chrono::steady_clock::time_point start_;
};

inline Run run(const std::vector<std::string>& argv, const Options& o = {}) {
    Child c(argv, o);
    return c.wait();
}

// A uid that no process of the machine uses, for running programs as
// "another user" (a test must run as root to use it).
inline uid_t spare_uid() { return static_cast<uid_t>(42000 + ::getpid() % 1000); }

}  // namespace hostile
