// LPRng's lpd (Debian package lprng) as a test peer. It reads its queues
// from the printcap file that /etc/lprng/lpd.conf names, so the daemon runs
// in a mount namespace of the calling thread's own in which a
// configuration of the test's own lies over that file: its queues hold
// every job (auto-hold, unless asked not to), so a test reads the spooled files and lists and
// removes jobs. It listens on TCP port 515 only (no UNIX socket), and must
// run as root (its clients' source ports are reserved). The calling process
// becomes the reaper of lpd's workers and reaps them at stop(), so it should
// have no other children that it waits for by any pid.
//
//   testservers::LprngDaemon lpd;
//   ASSERT_TRUE(lpd.start({"q1"})) << lpd.error();
//   ... print to 127.0.0.1, queue q1 ...
//   auto jobs = lpd.held_jobs("q1");    // the fields LPRng keeps of each job
#pragma once

#include "child_process.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testservers {

// One job as LPRng keeps it: the fields of its hold file (H, P, J, C, L, T,
// N, Q, number, ...) and its data files.
struct LprngJob {
    std::map<std::string, std::string> fields;
    std::vector<std::map<std::string, std::string>> data_files;  // copies, format, N, dftransfername, size
    std::string data;  // the first data file's bytes
};

class LprngDaemon {
public:
    LprngDaemon() = default;
    ~LprngDaemon();
    LprngDaemon(const LprngDaemon&) = delete;
    LprngDaemon& operator=(const LprngDaemon&) = delete;

    // The caller should be in a network of its own (enter_own_network).
    // Without `hold` the queues print every job at once to /dev/null and
    // drop it.
    [[nodiscard]] bool start(const std::vector<std::string>& queues, bool hold = true);
    void stop();
    const std::string& error() const { return error_; }

    // The queue's jobs; one still arriving is awaited up to two seconds.
    std::vector<LprngJob> held_jobs(const std::string& queue) const;
    // LPRng's own lpq for the queue, as a person would run it (with -s:
    // the short queue state).
    std::string lpq(const std::string& queue, bool short_form = false) const;
    std::filesystem::path spool(const std::string& queue) const { return dir_ / "spool" / queue; }

private:
    std::filesystem::path dir_;
    ChildProcess daemon_;
    bool mounted_ = false;
    std::string error_;
};

}  // namespace testservers
