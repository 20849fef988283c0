#include "dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "dos_devices.h"
#include "dos_drives.h"
#include "dos_errno.h"
#include "dos_text_mode.h"
#include "machine.h"

namespace dos {
namespace {

constexpr size_t kMaxHandles = 20;  // DOS FILES= of a small PC
constexpr size_t kBufferSize = 32768;

struct File {
    int fd = -1;
    int device = 0;  // a printer device's slot (1..7) instead of a file
    bool text = false;
    std::vector<unsigned char> buf;  // read-ahead of raw bytes
    size_t pos = 0;                  // next unread byte in buf
    bool eof_mark = false;           // Ctrl-Z met in text mode
    // Where the next Ctrl-Z of the read-ahead is (its size when none);
    // looked for again after each refill.
    size_t ctrl_z = 0;
    bool ctrl_z_known = false;
    // Text-mode writes: the bytes with CR LF.
    std::unique_ptr<unsigned char[]> out;
    size_t out_room = 0, out_len = 0;
};

std::mutex g_mutex;
File g_files[kMaxHandles];

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// The entry of dir whose name equals name without regard to case, else the
// name in lower case (a file still to be created).
std::string match_entry(const std::string& dir, const std::string& name) {
    struct stat st{};
    if (::lstat((dir + "/" + name).c_str(), &st) == 0) return name;
    if (DIR* d = ::opendir(dir.c_str())) {
        std::string found;
        while (dirent* e = ::readdir(d)) {
            if (ieq(e->d_name, name)) {
                found = e->d_name;
                break;
            }
        }
        ::closedir(d);
        if (!found.empty()) return found;
    }
    std::string out = name;
    for (char& c : out) c = lower(c);
    return out;
}

}  // namespace

int errno_to_dos(int e) {
    switch (e) {
        case ENOENT: return err_file_not_found;
        case ENOTDIR: return err_path_not_found;
        case EMFILE:
        case ENFILE: return err_too_many_open;
        case ENOSPC:
        case EDQUOT: return err_disk_full;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS: return err_access_denied;
        default: return err_access_denied;
    }
}

namespace {

bool in_use(const File& f) { return f.fd >= 0 || f.device != 0; }

File* lookup(int handle) {
    if (handle < 0 || static_cast<size_t>(handle) >= kMaxHandles) return nullptr;
    File& f = g_files[handle];
    return in_use(f) ? &f : nullptr;
}

// Refills the read-ahead when it is used up; false at the end of the file.
bool fill(File& f, int& err) {
    if (f.pos < f.buf.size()) return true;
    f.buf.resize(kBufferSize);
    f.pos = 0;
    f.ctrl_z_known = false;
    ssize_t n;
    do {
        n = ::read(f.fd, f.buf.data(), kBufferSize);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        err = errno_to_dos(errno);
        f.buf.clear();
        return false;
    }
    f.buf.resize(static_cast<size_t>(n));
    return n > 0;
}

// One byte as text mode gives it: CR LF as LF, Ctrl-Z as the end. -1 at the
// end, -2 on an error (err set).
int next_text_byte(File& f, int& err) {
    if (f.eof_mark) return -1;
    for (;;) {
        err = 0;
        if (!fill(f, err)) return err ? -2 : -1;
        unsigned char c = f.buf[f.pos++];
        if (c == 0x1A) {
            f.eof_mark = true;
            --f.pos;  // the mark stays unread
            return -1;
        }
        if (c == '\r') {
            if (!fill(f, err)) return err ? -2 : '\r';
            if (f.buf[f.pos] == '\n') continue;
        }
        return c;
    }
}

// Text-mode read of up to n bytes: CR LF as LF, Ctrl-Z as the end. The
// Ctrl-Z is looked for once a block; the bytes before it convert as a
// block (dos_text_mode.h).
int read_text(File& f, unsigned char* out, size_t n, size_t& got) {
    int err = 0;
    while (got < n && !f.eof_mark) {
        if (!fill(f, err)) return err;
        if (!f.ctrl_z_known || f.ctrl_z < f.pos) {
            const auto* z = static_cast<const unsigned char*>(
                std::memchr(f.buf.data() + f.pos, 0x1A, f.buf.size() - f.pos));
            f.ctrl_z = z ? static_cast<size_t>(z - f.buf.data()) : f.buf.size();
            f.ctrl_z_known = true;
        }
        if (f.pos == f.ctrl_z) {
            f.eof_mark = true;  // the mark stays unread
            break;
        }
        // Never more bytes in than there is room for out. The block's last
        // byte stays for the step below unless a Ctrl-Z or the room ends
        // the span first.
        const size_t span = std::min(f.ctrl_z, f.pos + (n - got)) - f.pos;
        const bool to_block_end = f.pos + span == f.buf.size();
        size_t produced = 0;
        f.pos += text_compact(f.buf.data() + f.pos, to_block_end ? span : span + 1, out + got, produced);
        got += produced;
        if (!to_block_end) continue;
        // The block's last byte: a CR there is dropped when the next block
        // begins with LF.
        const unsigned char c = f.buf[f.pos++];
        if (c == '\r') {
            if (!fill(f, err)) {
                if (err) return err;
            } else if (f.buf[f.pos] == '\n') {
                continue;
            }
        }
        out[got++] = c;
    }
    return 0;
}

// Text-mode write: every LF as CR LF, into the file's own staging buffer.
void text_out(File& f, const unsigned char* in, size_t n) {
    if (f.out_room < 2 * n) {
        f.out.reset(new unsigned char[2 * n]);
        f.out_room = 2 * n;
    }
    f.out_len = text_expand(in, n, f.out.get());
}

size_t free_slot() {
    size_t slot = 0;
    while (slot < kMaxHandles && in_use(g_files[slot])) ++slot;
    return slot;
}

// Puts an opened file or device into a free slot (the caller holds the
// lock); its handle is the slot's number.
int install(size_t slot, int fd, int device, bool text) {
    File& f = g_files[slot];
    f = File{};
    f.fd = fd;
    f.device = device;
    f.text = text;
    return static_cast<int>(slot);
}

// A printer device: its port opens it, or DOS has no such device.
int open_device(int device, unsigned mode, int& handle) {
    const PrinterPort* port = printer_port();
    if (!port) return err_file_not_found;
    std::lock_guard lock(g_mutex);
    const size_t slot = free_slot();
    if (slot == kMaxHandles) return err_too_many_open;
    if (int rc = port->open(device); rc != 0) return rc;
    handle = install(slot, -1, device, (mode & open_text) != 0);
    return 0;
}

}  // namespace

int map_path(std::string_view dos_path, std::string& host_path) {
    if (!dos_path.empty() && dos_path[0] == '/') {
        // A host path; a DOS program may still have joined a name to it
        // with a backslash.
        host_path = std::string(dos_path);
        for (char& c : host_path)
            if (c == '\\') c = '/';
        return 0;
    }
    int drive = current_drive();
    std::string_view rest = dos_path;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (!std::isalpha(static_cast<unsigned char>(rest[0]))) return err_invalid_drive;
        drive = lower(rest[0]) - 'a';
        rest.remove_prefix(2);
    }
    std::string cwd;
    if (get_current_dir(drive + 1, cwd) != 0) return err_path_not_found;
    std::string root = drive_host_root(drive);
    if (root.empty()) return err_path_not_found;

    std::vector<std::string> parts;
    auto add = [&](std::string_view text) {
        std::string part;
        auto flush = [&] {
            if (part.empty() || part == ".") {
            } else if (part == "..") {
                if (!parts.empty()) parts.pop_back();
            } else {
                parts.push_back(part);
            }
            part.clear();
        };
        for (char c : text) {
            if (c == '\\' || c == '/') flush();
            else part += c;
        }
        flush();
    };
    bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    if (!absolute) add(cwd);
    add(rest);

    // C:\WINDOWS is where the machine keeps its Windows directory, which
    // Windows programs and DOS programs must see alike.
    size_t first = 0;
    if (drive == 2 && !parts.empty() && ieq(parts[0], "windows") &&
        root == machine::drive_root('c').string()) {
        root = machine::windows_dir().string();
        first = 1;
    }
    std::string host = root;
    for (size_t i = first; i < parts.size(); ++i) host += "/" + match_entry(host, parts[i]);
    host_path = host;
    return 0;
}

int open(std::string_view path, unsigned mode, int& handle) {
    if (int device = printer_device_slot(path); device != 0) return open_device(device, mode, handle);
    std::string host;
    if (int rc = map_path(path, host); rc != 0) return rc;
    int flags = O_CLOEXEC;
    switch (mode & 3) {
        case open_read: flags |= O_RDONLY; break;
        case open_write: flags |= O_WRONLY; break;
        case open_read_write: flags |= O_RDWR; break;
        default: return err_invalid_function;
    }
    if (mode & open_create) flags |= O_CREAT | O_TRUNC;
    struct stat st{};
    if (::stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return err_access_denied;

    std::lock_guard lock(g_mutex);
    const size_t slot = free_slot();
    if (slot == kMaxHandles) return err_too_many_open;
    int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0) {
        if (errno == ENOENT) {
            // DOS tells a missing directory from a missing file.
            std::string parent = host.substr(0, host.rfind('/'));
            struct stat pst{};
            return (::stat(parent.c_str(), &pst) == 0) ? err_file_not_found : err_path_not_found;
        }
        return errno_to_dos(errno);
    }
    // Share modes between the stand-in's own processes: a "deny write"
    // opener holds a shared lock; a writer finding one gets a sharing
    // violation, as DOS SHARE would give it.
    if (mode & open_deny_write) {
        if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
            ::close(fd);
            return err_sharing_violation;
        }
    } else if ((mode & 3) != open_read) {
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return err_sharing_violation;
        }
        ::flock(fd, LOCK_UN);
    }
    handle = install(slot, fd, 0, (mode & open_text) != 0);
    return 0;
}

int close(int handle) {
    std::lock_guard lock(g_mutex);
    File* f = lookup(handle);
    if (!f) return err_invalid_handle;
    int rc = 0;
    if (f->device) {
        const PrinterPort* port = printer_port();
        rc = port ? port->close(f->device) : 0;
    } else {
        ::close(f->fd);
    }
    *f = File{};
    return rc;
}

int read(int handle, void* buf, size_t n, size_t& got) {
    std::lock_guard lock(g_mutex);
    got = 0;
    File* f = lookup(handle);
    if (!f) return err_invalid_handle;
    if (f->device) return err_access_denied;  // a printer gives nothing back
    auto* out = static_cast<unsigned char*>(buf);
    int err = 0;
    if (f->text) return read_text(*f, out, n, got);
    while (got < n) {
        if (f->pos == f->buf.size() && n - got >= kBufferSize) {
            // Nothing read ahead and a large request: straight into it.
            const ssize_t r = ::read(f->fd, out + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return errno_to_dos(errno);
            if (r == 0) break;
            got += static_cast<size_t>(r);
            continue;
        }
        if (!fill(*f, err)) {
            if (err) return err;
            break;
        }
        size_t take = std::min(n - got, f->buf.size() - f->pos);
        std::memcpy(out + got, f->buf.data() + f->pos, take);
        f->pos += take;
        got += take;
    }
    return 0;
}

int write(int handle, const void* buf, size_t n, size_t& put) {
    std::lock_guard lock(g_mutex);
    put = 0;
    File* f = lookup(handle);
    if (!f) return err_invalid_handle;
    if (f->device) {
        // Text mode sends a line end to the device as CR LF.
        const auto* in = static_cast<const unsigned char*>(buf);
        size_t total = n;
        if (f->text) {
            text_out(*f, in, n);
            in = f->out.get();
            total = f->out_len;
        }
        const PrinterPort* port = printer_port();
        if (!port) return err_access_denied;
        if (int rc = port->write(f->device, in, total); rc != 0) return rc;
        put = n;
        return 0;
    }
    // Writing goes to the file position as the caller sees it.
    if (f->pos < f->buf.size()) {
        ::lseek(f->fd, -static_cast<off_t>(f->buf.size() - f->pos), SEEK_CUR);
    }
    f->buf.clear();
    f->pos = 0;
    const auto* in = static_cast<const unsigned char*>(buf);
    size_t total = n;
    if (f->text) {
        text_out(*f, in, n);
        in = f->out.get();
        total = f->out_len;
    }
    size_t done = 0;
    while (done < total) {
        ssize_t w = ::write(f->fd, in + done, total - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno_to_dos(errno);
        }
        done += static_cast<size_t>(w);
    }
    put = n;
    return 0;
}

int seek(int handle, int32_t offset, Seek whence, int32_t& pos) {
    std::lock_guard lock(g_mutex);
    File* f = lookup(handle);
    if (!f) return err_invalid_handle;
    if (f->device) {
        pos = 0;  // a device has no position
        return 0;
    }
    off_t target;
    off_t here = ::lseek(f->fd, 0, SEEK_CUR) - static_cast<off_t>(f->buf.size() - f->pos);
    switch (whence) {
        case Seek::set: target = offset; break;
        case Seek::cur: target = here + offset; break;
        case Seek::end: {
            struct stat st{};
            if (::fstat(f->fd, &st) != 0) return errno_to_dos(errno);
            target = st.st_size + offset;
            break;
        }
        default: return err_invalid_function;
    }
    // A position the 32-bit result cannot hold is a seek error, not a
    // wrapped number.
    if (target < 0 || target > INT32_MAX) return 0x19;  // seek error
    if (::lseek(f->fd, target, SEEK_SET) < 0) return errno_to_dos(errno);
    f->buf.clear();
    f->pos = 0;
    f->eof_mark = false;
    pos = static_cast<int32_t>(target);
    return 0;
}

int read_line(int handle, char* buf, size_t size, bool& got) {
    std::lock_guard lock(g_mutex);
    got = false;
    File* f = lookup(handle);
    if (!f) return err_invalid_handle;
    if (size == 0) return err_invalid_function;
    if (f->device) return err_access_denied;
    size_t n = 0;
    int err = 0;
    while (n + 1 < size) {
        int c;
        if (f->text) {
            c = next_text_byte(*f, err);
        } else {
            c = fill(*f, err) ? f->buf[f->pos++] : (err ? -2 : -1);
        }
        if (c == -2) {
            buf[n] = '\0';
            return err;
        }
        if (c < 0) break;
        buf[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buf[n] = '\0';
    got = n > 0;
    return 0;
}

int access_read(std::string_view path) {
    std::string host;
    if (int rc = map_path(path, host); rc != 0) return rc;
    if (::access(host.c_str(), R_OK) != 0) return errno_to_dos(errno);
    return 0;
}

int open_standard(int which, int& handle) {
    if (which < 0 || which > 2) return err_invalid_handle;
    std::lock_guard lock(g_mutex);
    const size_t slot = free_slot();
    if (slot == kMaxHandles) return err_too_many_open;
    const int fd = ::fcntl(which, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return err_invalid_handle;
    handle = install(slot, fd, 0, true);
    return 0;
}

int set_text_mode(int handle, bool text) {
    std::lock_guard lock(g_mutex);
    File* f = lookup(handle);
    if (!f) return err_invalid_handle;
    f->text = text;
    return 0;
}

int file_identity(int handle, FileIdentity& id) {
    std::lock_guard lock(g_mutex);
    File* f = lookup(handle);
    if (!f) return err_invalid_handle;
    if (f->device) return err_invalid_function;  // a printer
    struct stat st{};
    if (::fstat(f->fd, &st) != 0) return errno_to_dos(errno);
    if (!S_ISREG(st.st_mode)) return err_invalid_function;  // a device or pipe
    id.volume = st.st_dev;
    id.index = st.st_ino;
    return 0;
}

int open_handle_count() {
    std::lock_guard lock(g_mutex);
    int n = 0;
    for (const File& f : g_files) n += in_use(f);
    return n;
}

}  // namespace dos
