/*
 * Finds one private directory for the user and derives the machine's other paths from it, creating
 * folders as they are asked for. The path functions all go through root(), which ends the process
 * when locate_root refuses the directory. Settings are looked up by scanning machine.ini afresh,
 * and set_settings changes it in a fixed order: check the items, take the lock, read the lines,
 * edit them, then rename a finished copy over the file. A process-wide counter lets a reader that
 * caches settings notice such calls.
 */
#include "machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace machine {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char above 0x7F could give.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

fs::path settings_file() { return root() / "machine.ini"; }

}  // namespace

bool locate_root(fs::path& dir, std::string& why) {
    fs::path r;
    // An empty variable counts as unset, so PC_ROOT="" falls through to XDG_STATE_HOME.
    if (const char* env = std::getenv("PC_ROOT"); env && *env) {
        r = env;
    } else if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
        r = fs::path(xdg) / "pc";
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        r = fs::path(home) / ".local" / "state" / "pc";
    } else {
        // A shared fallback (the temporary folder) would let another user
        // put his own directory and socket there first.
        why = "no machine directory: PC_ROOT, XDG_STATE_HOME and HOME are all unset (set PC_ROOT)";
        return false;
    }
    std::error_code ec;
    // The error is dropped because a parent still missing makes the mkdir below fail, and that
    // failure is the one reported.
    if (r.has_parent_path()) fs::create_directories(r.parent_path(), ec);
    // The mode goes in with the creation, so a new directory is at no moment open to others.
    // EEXIST is let through because the checks below judge whatever is already there.
    if (::mkdir(r.c_str(), 0700) != 0 && errno != EEXIST) {
        why = "cannot create the machine directory " + r.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat st{};
    // stat follows symbolic links, so a link is judged by the owner and mode of its target.
    if (::stat(r.c_str(), &st) != 0) {
        why = "cannot use the machine directory " + r.string() + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = "the machine directory " + r.string() + " is not a directory";
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        why = "the machine directory " + r.string() + " belongs to uid " + std::to_string(st.st_uid) +
              ", not to this user (uid " + std::to_string(::geteuid()) + "); refused";
        return false;
    }
    // Only write permission counts here: 0755 passes, 0770 and 0777 are refused.
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        why = "the machine directory " + r.string() + " can be written by other users (mode " + mode +
              "); refused";
        return false;
    }
    dir = r;
    return true;
}

fs::path root() {
    fs::path r;
    std::string why;
    if (!locate_root(r, why)) {
        // Nothing of this machine can be used safely: stop here rather than
        // hand every caller a directory it must not trust.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
        std::fflush(stderr);
        // _Exit runs no exit handlers or static destructors and need not flush stdio, hence the
        // flushes by hand.
        std::_Exit(1);
    }
    return r;
}

// Pass a relative path: operator/ drops root() when its right side is absolute. The last component
// itself is not created.
fs::path path(std::string_view relative) {
    fs::path p = root() / fs::path(std::string(relative));
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    return p;
}

fs::path windows_dir() {
    fs::path p = root() / "WINDOWS";
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

fs::path system_dir() {
    fs::path p = windows_dir() / "SYSTEM";
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

fs::path drive_root(char letter) {
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    fs::path p = root() / "drives" / std::string(1, l);
    std::error_code ec;
    fs::create_directories(p, ec);
    return p;
}

// The scan goes on to the end, so of several lines with one name the last wins. No file and no
// such name both give nullopt, while "name =" gives an empty string.
std::optional<std::string> setting(std::string_view name) {
    std::ifstream in(settings_file());
    if (!in) return std::nullopt;
    std::string want = lower(trim(name));
    std::string line;
    std::optional<std::string> found;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        // The first '=' splits the line, so "a = b=c" reads as "b=c".
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        if (lower(trim(t.substr(0, eq))) == want) found = trim(t.substr(eq + 1));
    }
    return found;
}

long setting_number(std::string_view name, long fallback) {
    auto v = setting(name);
    if (!v || v->empty()) return fallback;
    char* end = nullptr;
    // Base 0 takes the prefix into account: "0x10" is 16 and "010" is 8. Text left after the
    // number, as in "12 px", gives the fallback.
    long n = std::strtol(v->c_str(), &end, 0);
    return (end && *end == '\0') ? n : fallback;
}

namespace {

std::atomic<unsigned long> g_settings_generation{0};

// The explicit length keeps the NUL in the search set; a view made from the bare literal would end
// before it.
bool one_line(std::string_view s) { return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos; }

// The lock that orders every writer of machine.ini (readers need none: the
// file is only ever replaced whole).
class SettingsLock {
public:
    SettingsLock() {
        // The lock has a file of its own because each write renames a new file over machine.ini,
        // and a lock on the replaced one would not stop a writer that opens the new one.
        const std::string p = (root() / "machine.ini.lock").string();
        fd_ = ::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Waits for its turn. A signal only restarts the wait; another error sets fd_ to -1, which
        // ends the loop and makes held() false.
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd_);
                fd_ = -1;
            }
        }
    }
    ~SettingsLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool write_whole(const fs::path& file, const std::string& text) {
    fs::path tmp = file;
    tmp += ".tmp" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        // A short write just advances p; an error or a zero return leaves left above zero, which
        // fails the check below.
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data is synced before the rename, so that a crash cannot leave the final name on a file
    // whose contents never reached the disk.
    const bool ok = left == 0 && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

unsigned long settings_generation() { return g_settings_generation.load(std::memory_order_acquire); }

bool set_settings(const std::vector<std::pair<std::string, std::string>>& items) {
    // Counted once the write is over, so that a reader that sees the new
    // count finds the new file.
    struct Bump {
        // Runs on every return, refusals included, so a new count means a call has ended, not that
        // the file differs.
        ~Bump() { g_settings_generation.fetch_add(1, std::memory_order_release); }
    } bump;
    for (const auto& [name, value] : items) {
        const std::string n = trim(name);
        // A name that begins as a comment would be written and never read.
        if (n.empty() || n[0] == '#' || n[0] == ';' || name.find('=') != std::string::npos || !one_line(name) ||
            !one_line(value))
            return false;
    }
    // Held from the read to the rename; otherwise a second writer could read the same old lines
    // and undo this change.
    SettingsLock lock;
    if (!lock.held()) return false;
    std::vector<std::string> lines;
    {
        std::ifstream in(settings_file());
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    for (const auto& [name, value] : items) {
        const std::string want = lower(trim(name));
        const std::string entry = trim(name) + " = " + value;
        bool replaced = false;
        // Every line with the name is rewritten, since setting() takes the last one. Comments and
        // other lines stay in place.
        for (auto& l : lines) {
            std::string t = trim(l);
            size_t eq = t.find('=');
            if (t.empty() || t[0] == '#' || t[0] == ';' || eq == std::string::npos) continue;
            if (lower(trim(t.substr(0, eq))) == want) {
                l = entry;
                replaced = true;
            }
        }
        // The new line joins the list at once, so a name repeated within items replaces its own
        // earlier entry.
        if (!replaced) lines.push_back(entry);
    }
    std::string text;
    for (const auto& l : lines) text += l + '\n';
    return write_whole(settings_file(), text);
}

bool set_setting(std::string_view name, std::string_view value) {
    return set_settings({{std::string(name), std::string(value)}});
}

}  // namespace machine
