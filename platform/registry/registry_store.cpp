/*
 * Keeps keys and typed values in one text file, read whole into a Store and written whole from it.
 * load() undoes the escapes that save() applies and stops at the first line it cannot take,
 * leaving a message for damage_text(). Keys are found by their fold()ed path, while the spelling
 * as given is kept in the key. Neither load() nor save() takes the lock: a caller that changes the
 * registry holds it across both, as with_store() does, or another process's change in between
 * would be lost.
 */
#include "registry_store.h"

#include "machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace registry {
namespace {

constexpr const char* kHeader = "skerryvane-registry 1";

// '%' is escaped along with the control characters, so that a '%' in the result starts an escape
// and no tab or newline in a name can end a field or a line: a tab becomes %09.
std::string escape(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c == '%' || c < 0x20 || c == 0x7F) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(std::string_view s, std::string& out) {
    out.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // In "a%4" the '%' is at 1 and the size is 3, so a digit is missing and the text is
        // refused.
        if (i + 2 >= s.size()) return false;
        int h = hex_digit(s[i + 1]), l = hex_digit(s[i + 2]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
        i += 2;
    }
    return true;
}

// Empty text gives empty data; an odd count is refused first, so s[i + 1] stays in range.
bool unhex(std::string_view s, std::string& out) {
    out.clear();
    if (s.size() % 2) return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        int h = hex_digit(s[i]), l = hex_digit(s[i + 1]);
        if (h < 0 || l < 0) return false;
        out += static_cast<char>(h * 16 + l);
    }
    return true;
}

}  // namespace

std::string fold(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string normalise_path(std::string_view path) {
    std::string out, part;
    // The extra step at path.size() flushes the last component, which no backslash follows.
    // Backslashes alone give the empty path, the root key.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\') {
            if (!part.empty()) {
                if (!out.empty()) out += '\\';
                out += part;
            }
            part.clear();
        } else {
            part += path[i];
        }
    }
    return out;
}

// The pointer goes into `values`, so adding or removing a value can invalidate it.
Value* Key::find(std::string_view name) {
    std::string want = fold(name);
    for (auto& v : values)
        if (fold(v.name) == want) return &v;
    return nullptr;
}

// The lock has its own file because save() replaces the registry file by rename, and a lock on
// that would stay with the replaced file. Each call opens a new descriptor, so a thread that
// already holds the exclusive lock would wait for itself.
int lock(bool exclusive) {
    std::string path = machine::path("registry.lock").string();
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    while (::flock(fd, exclusive ? LOCK_EX : LOCK_SH) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

void unlock(int fd) {
    ::flock(fd, LOCK_UN);
    ::close(fd);
}

namespace {

// Kept per thread and not cleared by a later good load(), so it has meaning only right after
// ERROR_BADDB.
thread_local std::string t_damage;

// ERROR_BADDB, with what is wrong and where kept for damage_text().
LONG damaged(size_t line, const char* what) {
    t_damage = machine::path("registry").string() + " line " + std::to_string(line) + ": " + what;
    return ERROR_BADDB;
}

}  // namespace

std::string damage_text() { return t_damage; }

LONG load(Store& store) {
    store.keys.clear();
    store.keys[""] = Key{};
    std::ifstream in(machine::path("registry"), std::ios::binary);
    if (!in) return ERROR_SUCCESS;  // a new machine has an empty registry
    std::string line;
    if (!std::getline(in, line)) return ERROR_SUCCESS;
    if (line != kHeader) return damaged(1, "the first line is not \"skerryvane-registry 1\"");
    // Stays valid while keys are added, since a std::map does not move its elements.
    Key* current = nullptr;
    size_t number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        if (line.size() < 2 || line[1] != ' ' || (line[0] != 'K' && line[0] != 'V'))
            return damaged(number, "neither a key (\"K \") nor a value (\"V \")");
        std::string_view rest = std::string_view(line).substr(2);
        if (line[0] == 'K') {
            std::string path;
            if (!unescape(rest, path)) return damaged(number, "a key path with a broken %XX escape");
            path = normalise_path(path);
            // "K Network" followed by "K NETWORK" reopens the same key: the last spelling is kept
            // and further values join the earlier ones.
            Key& k = store.keys[fold(path)];
            k.path = path;
            current = &k;
            continue;
        }
        if (!current) return damaged(number, "a value before any key");
        // For "Bias\t4\t2c010000", t1 is 4 and t2 is 6, so the type is "4" and the bytes start at
        // 7.
        size_t t1 = rest.find('\t');
        size_t t2 = t1 == std::string_view::npos ? t1 : rest.find('\t', t1 + 1);
        if (t2 == std::string_view::npos) return damaged(number, "a value without its type and bytes");
        Value v;
        if (!unescape(rest.substr(0, t1), v.name)) return damaged(number, "a value name with a broken %XX escape");
        std::string type(rest.substr(t1 + 1, t2 - t1 - 1));
        char* end = nullptr;
        unsigned long t = std::strtoul(type.c_str(), &end, 10);
        if (type.empty() || !end || *end || t > 0xFFFFFFFFul) return damaged(number, "a value type that is not a number");
        v.type = static_cast<DWORD>(t);
        if (!unhex(rest.substr(t2 + 1), v.data)) return damaged(number, "value bytes that are not pairs of hexadecimal digits");
        if (current->find(v.name)) return damaged(number, "a second value of the same name");
        current->values.push_back(std::move(v));
    }
    return ERROR_SUCCESS;
}

LONG save(const Store& store) {
    std::ostringstream out;
    out << kHeader << '\n';
    static const char* digits = "0123456789abcdef";
    for (const auto& [folded, key] : store.keys) {
        // load() creates the root key itself, so an empty one needs no line; other keys are
        // written even without values, or they would vanish.
        if (folded.empty() && key.values.empty()) continue;
        out << "K " << escape(key.path) << '\n';
        for (const auto& v : key.values) {
            out << "V " << escape(v.name) << '\t' << v.type << '\t';
            for (unsigned char c : v.data) out << digits[c >> 4] << digits[c & 15];
            out << '\n';
        }
    }
    std::string text = out.str();
    std::string final_path = machine::path("registry").string();
    // Written beside the registry file, so that rename() can swap it in as one step: a reader
    // finds the old text or the new, not half of one.
    std::string tmp = final_path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return ERROR_ACCESS_DENIED;
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write() may take fewer bytes than asked, so the loop goes on from where it stopped.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return ERROR_ACCESS_DENIED;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(tmp.c_str(), final_path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

}  // namespace registry
