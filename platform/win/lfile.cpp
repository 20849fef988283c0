#include "lfile.h"

#include "dos_files.h"
#include "task.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr UINT kFirstHandle = 5;  // 0-4 are the standard DOS handles
constexpr UINT kMaxHandles = 255;

// Every task has its own file table, as DOS gives every program its own;
// threads that are no 16-bit task share the table of task 0.
struct Table {
    UINT count = 20;
    std::vector<int> fds = std::vector<int>(kMaxHandles, -1);
};

std::mutex g_mutex;
std::map<HTASK, Table>& tables() {
    static auto* t = new std::map<HTASK, Table>();
    return *t;
}
Table& mine() { return tables()[win::current_task16()]; }
std::vector<int>& fds() { return mine().fds; }

int errno_to_dos(int e) {
    switch (e) {
        case ENOENT: return dos::err_file_not_found;
        case ENOTDIR: return dos::err_path_not_found;
        case EMFILE:
        case ENFILE: return dos::err_too_many_open;
        default: return dos::err_access_denied;
    }
}

int fd_of(HFILE h) {
    if (h < static_cast<HFILE>(kFirstHandle) || h >= static_cast<HFILE>(kMaxHandles)) return -1;
    return fds()[static_cast<size_t>(h)];
}

// Checks the share modes of other openers and takes this opener's own.
int share(int fd, UINT style) {
    bool writes = (style & 3) != OF_READ;
    if (::flock(fd, (writes ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) return dos::err_sharing_violation;
    ::flock(fd, LOCK_UN);
    switch (style & 0x70) {
        case OF_SHARE_EXCLUSIVE:
        case OF_SHARE_DENY_READ:
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return dos::err_sharing_violation;
            break;
        case OF_SHARE_DENY_WRITE:
            if (::flock(fd, LOCK_SH | LOCK_NB) != 0) return dos::err_sharing_violation;
            break;
        default: break;
    }
    return 0;
}

long io_read(int fd, void* buf, long n) {
    long got = 0;
    while (got < n) {
        ssize_t r = ::read(fd, static_cast<char*>(buf) + got, static_cast<size_t>(n - got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return got ? got : -1;
        if (r == 0) break;
        got += r;
    }
    return got;
}

long io_write(int fd, const char* buf, long n) {
    if (n == 0) {
        off_t here = ::lseek(fd, 0, SEEK_CUR);
        return (here < 0 || ::ftruncate(fd, here) != 0) ? -1 : 0;
    }
    long put = 0;
    while (put < n) {
        ssize_t w = ::write(fd, buf + put, static_cast<size_t>(n - put));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return put ? put : -1;
        put += w;
    }
    return put;
}

}  // namespace

int win::lfile_open(const std::string& host, UINT style, bool create, HFILE& file) {
    int flags = O_CLOEXEC;
    switch (style & 3) {
        case OF_READ: flags |= O_RDONLY; break;
        case OF_WRITE: flags |= O_WRONLY; break;
        case OF_READWRITE: flags |= O_RDWR; break;
        default: return dos::err_invalid_function;
    }
    if (create) flags |= O_CREAT | O_TRUNC;
    struct stat st{};
    if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return dos::err_access_denied;
    std::lock_guard lock(g_mutex);
    UINT slot = kFirstHandle;
    while (slot < mine().count && fds()[slot] >= 0) ++slot;
    if (slot >= mine().count) return dos::err_too_many_open;
    int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0) {
        if (errno != ENOENT) return errno_to_dos(errno);
        // DOS tells a missing directory from a missing file.
        std::string parent = host.substr(0, host.rfind('/'));
        struct stat pst{};
        return ::stat(parent.c_str(), &pst) == 0 ? dos::err_file_not_found : dos::err_path_not_found;
    }
    if (int rc = share(fd, style); rc != 0) {
        ::close(fd);
        return rc;
    }
    fds()[slot] = fd;
    file = static_cast<HFILE>(slot);
    return 0;
}

int win::lfile_open_count() {
    std::lock_guard lock(g_mutex);
    int n = 0;
    for (int fd : fds()) n += fd >= 0;
    return n;
}

void win::close_task_files(HTASK task) {
    std::lock_guard lock(g_mutex);
    auto it = tables().find(task);
    if (it == tables().end()) return;
    for (int fd : it->second.fds)
        if (fd >= 0) ::close(fd);
    tables().erase(it);
}

HFILE _lopen(LPCSTR path, int mode) {
    std::string host;
    if (!path || dos::map_path(path, host) != 0) return HFILE_ERROR;
    HFILE h = HFILE_ERROR;
    return win::lfile_open(host, static_cast<UINT>(mode), false, h) == 0 ? h : HFILE_ERROR;
}

HFILE _lcreat(LPCSTR path, int attribute) {
    std::string host;
    if (!path || dos::map_path(path, host) != 0) return HFILE_ERROR;
    HFILE h = HFILE_ERROR;
    if (win::lfile_open(host, OF_READWRITE, true, h) != 0) return HFILE_ERROR;
    if (attribute & 1) ::chmod(host.c_str(), 0444);
    return h;
}

long _hread(HFILE h, LPVOID buffer, long bytes) {
    std::lock_guard lock(g_mutex);
    int fd = fd_of(h);
    if (fd < 0 || bytes < 0) return HFILE_ERROR;
    return io_read(fd, buffer, bytes);
}

long _hwrite(HFILE h, LPCSTR buffer, long bytes) {
    std::lock_guard lock(g_mutex);
    int fd = fd_of(h);
    if (fd < 0 || bytes < 0) return HFILE_ERROR;
    return io_write(fd, buffer, bytes);
}

UINT _lread(HFILE h, LPVOID buffer, UINT bytes) {
    return static_cast<UINT>(_hread(h, buffer, static_cast<long>(bytes)));
}

UINT _lwrite(HFILE h, LPCSTR buffer, UINT bytes) {
    return static_cast<UINT>(_hwrite(h, buffer, static_cast<long>(bytes)));
}

LONG _llseek(HFILE h, LONG offset, int origin) {
    std::lock_guard lock(g_mutex);
    int fd = fd_of(h);
    if (fd < 0 || origin < 0 || origin > 2) return HFILE_ERROR;
    off_t pos = ::lseek(fd, offset, origin == 0 ? SEEK_SET : (origin == 1 ? SEEK_CUR : SEEK_END));
    return pos < 0 ? HFILE_ERROR : static_cast<LONG>(pos);
}

HFILE _lclose(HFILE h) {
    std::lock_guard lock(g_mutex);
    int fd = fd_of(h);
    if (fd < 0) return HFILE_ERROR;
    ::close(fd);
    fds()[static_cast<size_t>(h)] = -1;
    return 0;
}

UINT SetHandleCount(UINT count) {
    std::lock_guard lock(g_mutex);
    UINT want = count > kMaxHandles ? kMaxHandles : count;
    UINT highest = kFirstHandle;
    for (UINT i = kFirstHandle; i < kMaxHandles; ++i)
        if (fds()[i] >= 0) highest = i + 1;
    UINT& now = mine().count;
    now = want < highest ? highest : want;
    if (now < kFirstHandle) now = kFirstHandle;
    return now;
}
