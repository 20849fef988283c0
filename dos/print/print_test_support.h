// Test helpers of SKPRINT: a stand-in PC with the stack kernel and the
// driver stand-in, a fake NFS host that exports a spool directory and
// serves pcnfsd printers, morav.ini, and the built skprint run as a child
// with its output and the catalogue numbers of what it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "fake_host.h"
#include "machine.h"
#include "printer_slots.h"
#include "sk_request.h"
#include "temp_machine.h"
#include "test_driver.h"
#include "unmount_helpers.h"

namespace printtest {

namespace fs = std::filesystem;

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

// Whether wanted appear in all in this order (others may stand between).
inline bool in_order(const std::vector<int>& all, const std::vector<int>& wanted) {
    size_t i = 0;
    for (int n : all)
        if (i < wanted.size() && n == wanted[i]) ++i;
    return i == wanted.size();
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out;
    std::vector<int> numbers() const { return message_numbers(out); }
};

// A PC whose driver offers printer slots, with alice logged on, and a host
// that exports /export/spool as its printers' spool directory.
class PrintPc {
public:
    explicit PrintPc(const std::vector<std::string>& seeds = {"drive-entries=8", "printer-entries=7"}) {
        machine::set_setting("stack.loaded", "yes");
        machine::set_setting("stack.address", "10.11.12.13");
        machine::set_setting("lastdrive", "h");
        driver_ = std::make_unique<driver::TestDriver>(seeds);
        ::setenv("MORAVMSG", SK_BIN_DIR, 1);
        ::setenv("SKDEBUG", "1", 1);
        spool_ = (m_.dir() / "export" / "spool").string();
        fs::create_directories(spool_);
        if (const char* p = std::getenv("PATH")) path_ = p;
        log_on("alice", "secret");
    }
    ~PrintPc() {
        driver_.reset();
        ::unsetenv("MORAVMSG");
        ::unsetenv("SKDEBUG");
        ::unsetenv("MORAV");
        ::setenv("PATH", path_.c_str(), 1);
    }
    bool loaded() const { return driver_->loaded(); }
    const fs::path& dir() const { return m_.dir(); }
    const std::string& spool() const { return spool_; }
    testservers::FakeHost& host() { return host_; }

    void log_on(const char* user, const char* password) {
        sk::SK_INFO info{};
        if (sk_get_info(info) != 0) return;
        sk::set_field_text(info.logon_user, user);
        sk::set_field_text(info.logon_password, password);
        (void)sk_set_info(info);
    }

    // The host's default configuration: alice, the printers laser (two jobs
    // queued) and ink, the spool directory in the export.
    testservers::HostConfig host_config() const {
        testservers::HostConfig cfg;
        cfg.users.push_back({"alice", "secret", 1001, 100, {100}, "/home/alice"});
        cfg.exports.push_back({"/export", (m_.dir() / "export").string(), {}});
        cfg.exports.push_back({"/export/spool", spool_, {}});
        cfg.spool_path = "/export/spool";
        cfg.printers.push_back({"laser", "lp0", "", "first floor", true, false});
        cfg.printers.push_back({"ink", "lp1", "printhost", "", false, true});
        cfg.jobs.push_back({"laser", "41", "1024", "printing", "alice", "pc1", "a.prn", ""});
        cfg.jobs.push_back({"laser", "42", "2048", "queued", "bob", "pc2", "b.prn", ""});
        return cfg;
    }
    // Starts the host (its NFS port below 32768, as SKMNT takes it) and
    // writes morav.ini: [morav general], [morav skerry] with skerry's lines
    // and the NFS port, then the sections given.
    [[nodiscard]] bool start_host(const testservers::HostConfig& cfg, const std::string& sections = "",
                                  const std::string& skerry = "") {
        if (!host_.start_at_free_port(cfg, &testservers::HostConfig::nfs_port)) return false;
        ini_ = (m_.dir() / "morav.ini").string();
        std::ofstream(ini_) << "[morav general]\nhost-name = pc1\n[morav skerry]\n"
                            << skerry << "nfs-port = " << host_.port("nfs", "udp") << "\n"
                            << sections;
        ::setenv("MORAV", ini_.c_str(), 1);
        return true;
    }
    const std::string& ini() const { return ini_; }

    // The built skprint with arguments, run to its end.
    Outcome skprint(const std::vector<std::string>& args) {
        std::vector<std::string> argv{std::string(SK_BIN_DIR) + "/skprint"};
        argv.insert(argv.end(), args.begin(), args.end());
        Outcome r;
        r.status = testservers::run_program(argv, r.out, 90000);
        return r;
    }

    // What the redirector holds.
    bool slot(int n, sk::PRINTER_ENTRY& rec) { return sk_get_printer(n, rec) == 0; }
    bool spool_drive(int n, sk::MNT_ENTRY& e) { return sk_get_spool_entry(n, e) == 0; }

private:
    machine::TempMachine m_;
    std::unique_ptr<driver::TestDriver> driver_;
    testservers::FakeHost host_;
    std::string spool_, ini_, path_;
};

}  // namespace printtest
