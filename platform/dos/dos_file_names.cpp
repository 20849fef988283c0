// The DOS file services that work on names rather than handles: unique
// new files, deletion, replacing one file by another, and file identity.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "dos_errno.h"
#include "dos_files.h"

namespace dos {

namespace {

std::atomic<unsigned> g_temp_counter{0};

// Eight hex digits, as DOS makes a temporary file's name; different in
// each call and each process.
std::string temp_name() {
    const auto ticks = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned n = (ticks * 2654435761u) ^ (static_cast<unsigned>(::getpid()) << 12) ^ ++g_temp_counter;
    char name[9];
    std::snprintf(name, sizeof name, "%08X", n);
    return name;
}

// The process's file-creation mask, read without changing it (umask(2)
// can only be asked by setting it, which would race with other threads).
mode_t process_umask() {
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[128];
        unsigned mask = 022;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
        std::fclose(f);
        return static_cast<mode_t>(mask & 0777);
    }
    return 022;
}

}  // namespace

int file_identity(std::string_view path, FileIdentity& id) {
    std::string host;
    if (int rc = map_path(path, host); rc != 0) return rc;
    struct stat st{};
    if (::stat(host.c_str(), &st) != 0) return errno_to_dos(errno);
    if (!S_ISREG(st.st_mode)) return err_invalid_function;
    id.volume = st.st_dev;
    id.index = st.st_ino;
    return 0;
}

int create_temp(std::string_view dir, unsigned mode, int& handle, std::string& path) {
    std::string prefix(dir);
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/' && prefix.back() != ':') prefix += '\\';
    for (int attempt = 0; attempt < 64; ++attempt) {
        const std::string candidate = prefix + temp_name();
        std::string host;
        if (int rc = map_path(candidate, host); rc != 0) return rc;
        // Made for its creator alone: what is written there is nobody
        // else's business until replace() gives it its place and its
        // permissions.
        const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno == ENOENT) return err_path_not_found;
            return errno_to_dos(errno);
        }
        ::close(fd);
        if (int rc = open(candidate, (mode & ~(open_create | 3u)) | open_write, handle); rc != 0) {
            ::unlink(host.c_str());
            return rc;
        }
        path = candidate;
        return 0;
    }
    return err_file_exists;
}

int remove(std::string_view path) {
    std::string host;
    if (int rc = map_path(path, host); rc != 0) return rc;
    struct stat st{};
    if (::lstat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return err_access_denied;
    if (::unlink(host.c_str()) != 0) return errno_to_dos(errno);
    return 0;
}

int replace(std::string_view from, std::string_view to) {
    std::string host_from, host_to;
    if (int rc = map_path(from, host_from); rc != 0) return rc;
    if (int rc = map_path(to, host_to); rc != 0) return rc;
    struct stat st{};
    if (::lstat(host_to.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // DOS knows no links: writing to the name writes the file it names.
        char real[PATH_MAX];
        if (::realpath(host_to.c_str(), real)) host_to = real;
    }
    mode_t perms = 0644 & ~process_umask();  // as a file newly created by name
    if (::stat(host_to.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return err_access_denied;
        perms = st.st_mode & 07777;
    }
    if (::chmod(host_from.c_str(), perms) != 0) return errno_to_dos(errno);
    if (::rename(host_from.c_str(), host_to.c_str()) != 0) return errno_to_dos(errno);
    return 0;
}

}  // namespace dos
