#include "lprng_daemon.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace testservers {

namespace {

constexpr const char* kConf = "/etc/lprng/lpd.conf";
constexpr const char* kLpd = "/usr/sbin/lpd";
constexpr const char* kSetpriv = "/usr/bin/setpriv";

bool lpd_answers() {
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(515);
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    if (s >= 0) ::close(s);
    return ok;
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// "key=value" pairs split by LPRng's separators (\001 between data files,
// \002 between their fields).
std::map<std::string, std::string> fields_of(const std::string& text, char separator) {
    std::map<std::string, std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, separator)) {
        auto eq = item.find('=');
        if (eq != std::string::npos) out[item.substr(0, eq)] = item.substr(eq + 1);
    }
    return out;
}

}  // namespace

LprngDaemon::~LprngDaemon() { stop(); }

bool LprngDaemon::start(const std::vector<std::string>& queues, bool hold) {
    namespace fs = std::filesystem;
    if (::geteuid() != 0) return error_ = "LPRng's lpd needs root", false;
    if (!fs::exists(kLpd) || !fs::exists(kConf)) return error_ = "LPRng is not installed (Debian package lprng)", false;
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return error_ = std::string("no mount namespace: ") + std::strerror(errno), false;
    std::string tmpl = (fs::temp_directory_path() / "lprng-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return error_ = "no temporary directory", false;
    dir_ = tmpl;
    // The daemon runs as its own user: it must reach its files.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    std::ofstream printcap(dir_ / "printcap");
    for (const std::string& q : queues) {
        fs::create_directories(spool(q));
        fs::permissions(dir_ / "spool", fs::perms::all);
        fs::permissions(spool(q), fs::perms::all);
        // A queue that prints keeps no done job, so that its spool empties.
        printcap << q << ":\\\n  :sd=" << spool(q).string() << ":\\\n  :lp=/dev/null:" << (hold ? "ah:" : "done_jobs=0:")
                 << "mx=0:mc=100:\n";
    }
    printcap.close();
    std::ofstream(dir_ / "lpd.conf") << "printcap_path=" << (dir_ / "printcap").string() << "\n"
                                     << "lockfile=" << (dir_ / "lpd.lock").string() << "\n"
                                     << "unix_socket_path=off\n";
    if (::mount((dir_ / "lpd.conf").c_str(), kConf, nullptr, MS_BIND, nullptr) != 0)
        return error_ = std::string("cannot lay the configuration over lpd.conf: ") + std::strerror(errno), false;
    mounted_ = true;
    std::string why;
    // A test that dies takes its daemon with it (setpriv of util-linux asks
    // for a SIGTERM when the starting thread goes; lpd's own handler then
    // ends its workers).
    std::vector<std::string> argv{kLpd, "-F", "-p", "515", "-P", "off"};
    if (fs::exists(kSetpriv)) argv.insert(argv.begin(), {kSetpriv, "--pdeathsig", "TERM"});
    // lpd's workers outlive its main process by a moment; they become this
    // process's children, to be reaped at the stop, not the system's.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    if (!daemon_.start(argv, why)) return error_ = why, false;
    for (int i = 0; i < 200; ++i) {
        if (lpd_answers()) return true;
        if (!daemon_.running()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    error_ = "lpd did not come up on port 515";
    stop();
    return false;
}

void LprngDaemon::stop() {
    if (daemon_.pid() > 0) {
        daemon_.stop();
        // The workers end on the daemon's signal; at most two seconds.
        for (int i = 0; i < 200; ++i) {
            int status = 0;
            const pid_t r = ::waitpid(-1, &status, WNOHANG);
            if (r < 0) break;
            if (r == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (mounted_) ::umount2(kConf, MNT_DETACH);
    mounted_ = false;
    if (!dir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        dir_.clear();
    }
}

namespace {

// LPRng writes a job's hold file when the control file is in, and again as
// the data comes: a job is whole once its hold file names its queue and
// each data file has the size the file records.
bool whole(const LprngJob& job, const std::filesystem::path& spool) {
    if (!job.fields.count("Q") || job.data_files.empty()) return false;
    for (const auto& d : job.data_files) {
        const auto name = d.find("dftransfername");
        const auto size = d.find("size");
        if (name == d.end() || size == d.end()) return false;
        std::error_code ec;
        const auto on_disk = std::filesystem::file_size(spool / name->second, ec);
        if (ec || std::to_string(on_disk) != size->second) return false;
    }
    return true;
}

}  // namespace

std::vector<LprngJob> LprngDaemon::held_jobs(const std::string& queue) const {
    std::vector<LprngJob> jobs;
    // A job still arriving is awaited a moment (bounded), so that a caller
    // never reads it half written; after that it is given as it is.
    for (int attempt = 0; attempt < 100; ++attempt) {
        jobs.clear();
        bool all_whole = true;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(spool(queue), ec)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("hfA", 0) != 0) continue;
            LprngJob job;
            job.fields = fields_of(read_file(entry.path()), '\n');
            std::stringstream files(job.fields["hfdatafiles"]);
            std::string one;
            while (std::getline(files, one, '\001'))
                if (!one.empty()) job.data_files.push_back(fields_of(one, '\002'));
            if (!job.data_files.empty()) job.data = read_file(spool(queue) / job.data_files[0]["dftransfername"]);
            all_whole = all_whole && whole(job, spool(queue));
            jobs.push_back(job);
        }
        if (all_whole) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return jobs;
}

std::string LprngDaemon::lpq(const std::string& queue, bool short_form) const {
    std::string out;
    std::vector<std::string> argv{"/usr/bin/lpq", "-P", queue + "@127.0.0.1"};
    if (short_form) argv.push_back("-s");
    run_program(argv, out, 20000);
    return out;
}

}  // namespace testservers
