/*
 * Turns a host path into parsed text and back, with a process-wide cache in between. read and
 * update take g_mutex and go through load, which answers from the cache while the file's stamp
 * matches and parses the bytes anew otherwise. update also locks the directory from before its
 * load until after replace, so that an edit starts from the latest text and another process taking
 * the same lock waits its turn.
 */
#include "profile_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace win::profile {
namespace {

struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    long long mtime_ns = 0;
    bool operator==(const Stamp&) const = default;
};

struct Cached {
    Stamp stamp;
    Text text;
};

std::mutex g_mutex;
std::map<std::string, Cached>& cache() {
    static auto* c = new std::map<std::string, Cached>();
    return *c;
}
unsigned g_fail_in = 0;

Stamp stamp_of(const struct stat& st) {
    return Stamp{st.st_dev, st.st_ino, st.st_size,
                 static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

bool read_all(int fd, size_t size, std::string& out) {
    out.resize(size);
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // A file that shrank since fstat ends early; this cuts off the NULs that the first resize put
    // there.
    out.resize(got);
    return true;
}

// 1 read, 0 missing, -1 unreadable (caller holds g_mutex).
int load(const std::string& path, Text& out) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        cache().erase(path);
        return errno == ENOENT ? 0 : -1;
    }
    struct stat st{};
    // A directory opens for reading too and is turned away here. The size is checked before
    // read_all allocates that many bytes.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileBytes) {
        ::close(fd);
        cache().erase(path);
        return -1;
    }
    Stamp s = stamp_of(st);
    auto it = cache().find(path);
    if (it != cache().end() && it->second.stamp == s) {
        ::close(fd);
        out = it->second.text;
        return 1;
    }
    std::string bytes;
    read_all(fd, static_cast<size_t>(st.st_size), bytes);
    ::close(fd);
    out = Text::parse(bytes);
    cache()[path] = Cached{s, out};
    return 1;
}

bool write_whole(int fd, const std::string& bytes) {
    size_t len = bytes.size();
    bool fail = false;
    // Counts down once per write: fail_write(2) lets one write pass and stops the second halfway,
    // at 15 of 30 bytes.
    if (g_fail_in && --g_fail_in == 0) {
        len /= 2;
        fail = true;
    }
    size_t done = 0;
    while (done < len) {
        ssize_t n = ::write(fd, bytes.data() + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return !fail;
}

// Writes the bytes to a new file beside `path` and renames it into place.
bool replace(const std::string& path, const std::string& bytes, mode_t mode) {
    std::string tmpl = path + ".XXXXXX";
    int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    // mkstemp makes the file with mode 0600, so the wanted mode is set before the rename shows it
    // to readers.
    bool ok = ::fchmod(fd, mode) == 0 && write_whole(fd, bytes);
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

std::string dir_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool read(const std::string& host_path, Text& out) {
    std::lock_guard lock(g_mutex);
    return load(host_path, out) == 1;
}

bool update(const std::string& host_path, const std::function<bool(Text&)>& change) {
    std::lock_guard lock(g_mutex);
    // The lock sits on the directory because a rename gives the path a new inode, which a lock on
    // the old file would not cover. A missing folder fails here, before anything is created.
    int dfd = ::open(dir_of(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    ::flock(dfd, LOCK_EX);
    Text text;
    int state = load(host_path, text);
    // A missing file (0) goes on with an empty text; an unreadable one (-1) stops here and is not
    // replaced.
    bool ok = state >= 0;
    // An edit that changes nothing skips the write and still counts as success. `change` runs
    // under g_mutex, so it must not call read or update, which would lock it again.
    if (ok && change(text)) {
        struct stat st{};
        mode_t mode = (state == 1 && ::stat(host_path.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
        ok = replace(host_path, text.serialize(), mode);
        cache().erase(host_path);
    }
    ::flock(dfd, LOCK_UN);
    ::close(dfd);
    return ok;
}

void fail_write(unsigned nth) {
    std::lock_guard lock(g_mutex);
    g_fail_in = nth;
}

}  // namespace win::profile
