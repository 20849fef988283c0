// Test helper: loads the driver stand-in (pcdrv start) on the current
// process's machine (PC_ROOT, normally a machine::TempMachine) for the
// lifetime of the object, after `pcdrv seed` with the given settings, and
// stops the daemon by its pid afterwards. Programs the test starts inherit
// PC_ROOT and so reach the same driver.
//
//   machine::TempMachine m;
//   driver::TestDriver drv({"drive-entries=4", "printer-entries=2"});
//   ASSERT_TRUE(drv.loaded());
#pragma once

#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace driver {

// Runs SK_BIN_DIR/pcdrv with arguments; its exit status, or -1.
inline int run_pcdrv(const std::vector<std::string>& args) {
    std::string prog = std::string(SK_BIN_DIR) + "/pcdrv";
    std::vector<char*> argv{prog.data()};
    std::vector<std::string> copy(args);
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, prog.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int st = 0;
    if (waitpid(pid, &st, 0) != pid) return -1;
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class TestDriver {
public:
    explicit TestDriver(const std::vector<std::string>& seeds = {}) {
        if (!seeds.empty()) {
            std::vector<std::string> a{"seed"};
            a.insert(a.end(), seeds.begin(), seeds.end());
            run_pcdrv(a);
        }
        loaded_ = run_pcdrv({"start"}) == 0;
    }
    ~TestDriver() { stop(); }
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    bool loaded() const { return loaded_; }

    // Ends the daemon by its pid (whatever its mount table holds).
    void stop() {
        const char* root = std::getenv("PC_ROOT");
        if (!root) return;
        std::filesystem::path dir(root);
        std::ifstream in(dir / "driver.pid");
        long pid = 0;
        if (in >> pid && pid > 1) {
            ::kill(static_cast<pid_t>(pid), SIGTERM);
            for (int i = 0; i < 200 && running(static_cast<pid_t>(pid)); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        loaded_ = false;
    }

private:
    // The daemon is nobody's child here; where no init reaps it, a daemon
    // that has ended stays a zombie, which counts as gone.
    static bool running(pid_t pid) {
        if (::kill(pid, 0) != 0) return false;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        size_t close = line.rfind(')');
        return close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'Z';
    }

    bool loaded_ = false;
};

}  // namespace driver
