#include "machine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace machine {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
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

fs::path root() {
    fs::path r;
    const char* env = std::getenv("PC_ROOT");
    if (env && *env) {
        r = env;
    } else if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
        r = fs::path(xdg) / "pc";
    } else {
        const char* home = std::getenv("HOME");
        r = fs::path(home && *home ? home : "/tmp") / ".local" / "state" / "pc";
    }
    std::error_code ec;
    if (!fs::exists(r, ec)) {
        fs::create_directories(r, ec);
        ::chmod(r.c_str(), 0700);
    }
    return r;
}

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

std::optional<std::string> setting(std::string_view name) {
    std::ifstream in(settings_file());
    if (!in) return std::nullopt;
    std::string want = lower(trim(name));
    std::string line;
    std::optional<std::string> found;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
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
    long n = std::strtol(v->c_str(), &end, 0);
    return (end && *end == '\0') ? n : fallback;
}

namespace {
std::atomic<unsigned long> g_settings_generation{0};
}  // namespace

unsigned long settings_generation() { return g_settings_generation.load(std::memory_order_acquire); }

bool set_setting(std::string_view name, std::string_view value) {
    // Counted once the write is over, so that a reader that sees the new
    // count finds the new file.
    struct Bump {
        ~Bump() { g_settings_generation.fetch_add(1, std::memory_order_release); }
    } bump;
    std::vector<std::string> lines;
    {
        std::ifstream in(settings_file());
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
    }
    std::string want = lower(trim(name));
    std::string entry = std::string(trim(name)) + " = " + std::string(value);
    bool replaced = false;
    for (auto& l : lines) {
        std::string t = trim(l);
        size_t eq = t.find('=');
        if (t.empty() || t[0] == '#' || t[0] == ';' || eq == std::string::npos) continue;
        if (lower(trim(t.substr(0, eq))) == want) {
            l = entry;
            replaced = true;
        }
    }
    if (!replaced) lines.push_back(entry);
    fs::path tmp = settings_file();
    tmp += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        for (auto& l : lines) out << l << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, settings_file(), ec);
    return !ec;
}

}  // namespace machine
