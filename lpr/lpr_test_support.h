// What the library's tests share: a stand-in machine with a file to print
// on drive C, the argument records filled as the helper process fills them,
// and a count of the sockets the process holds.
#pragma once

#include "lpr_args.h"
#include "lpr_exports.h"
#include "temp_machine.h"

#include <dirent.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lpr_test {

// The host sockets open in this process (every WinSock socket is one).
inline int open_sockets() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return -1;
    while (dirent* e = ::readdir(d)) {
        char target[64] = {};
        std::string link = std::string("/proc/self/fd/") + e->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) > 0 && std::string(target).rfind("socket:", 0) == 0) ++n;
    }
    ::closedir(d);
    return n;
}

class PrintMachine {
public:
    PrintMachine() { std::filesystem::create_directories(machine_.dir() / "drives" / "c"); }
    // Writes C:\NAME and returns its DOS path.
    std::string file(const std::string& name, const std::string& bytes) {
        std::ofstream(host(name), std::ios::binary) << bytes;
        return "C:\\" + name;
    }
    std::filesystem::path host(const std::string& name) const { return machine_.dir() / "drives" / "c" / name; }
    const machine::TempMachine& machine() const { return machine_; }

private:
    machine::TempMachine machine_;
};

struct Call {
    std::string path;
    std::string host = "127.0.0.1";
    std::string printer = "lp";
    std::string user = "alice";
    std::string local = "pc1";
    sk::jobarg job{};
    sk::commonarg common{};

    explicit Call(std::string file, int reply_ms = 5000) : path(std::move(file)) {
        job.file = path.c_str();
        job.host = host.c_str();
        job.printer = printer.c_str();
        job.copies = 1;
        job.format = 'f';
        job.no_banner = 1;
        common.user = user.c_str();
        common.local_host = local.c_str();
        common.reply_timeout = reply_ms;
        common.lpr_timeout = 60;
    }
    // The strings may have been changed after construction.
    void refresh() {
        job.file = path.c_str();
        job.host = host.c_str();
        job.printer = printer.c_str();
        common.user = user.c_str();
        common.local_host = local.c_str();
    }
    std::uint16_t print() {
        refresh();
        return lpr::print_file(job, common);
    }
};

// The common record of a queue listing or a removal: alice on `local_host`,
// nothing shown, no trace.
inline sk::commonarg common_for(int reply_ms, const char* local_host = "pc1") {
    sk::commonarg c{};
    c.user = "alice";
    c.local_host = local_host;
    c.reply_timeout = reply_ms;
    c.lpr_timeout = 10;
    return c;
}

inline std::string last_error() {
    char buffer[300];
    lpr::get_last_error_text(buffer, sizeof buffer);
    return buffer;
}

}  // namespace lpr_test
