// read, write and close for socket numbers and DOS file handles alike, and
// the stream wrappers that accept a socket as a stream.
#include "dos_files.h"
#include "socket_table.h"

namespace ks {
namespace {

int fail_file(int dos_error) { return fail(dos_error == dos::err_invalid_handle ? KS_EBADF : KS_EIO); }

// A socket's stream is the address of its table entry; nothing else can
// point there.
int socket_of(FILE* stream) {
    if (!stream) return -2;
    for (int s = 0; s < kTableSize; ++s)
        if (table()[s] && static_cast<const void*>(stream) == static_cast<const void*>(&table()[s])) return s;
    return -1;
}

}  // namespace

int close_file(int fd) {
    int rc = dos::close(fd);
    return rc == 0 ? 0 : fail_file(rc);
}

}  // namespace ks

using namespace ks;

int ks_read(int fd, void* buffer, int length) {
    if (find(fd)) return ks_recv(fd, buffer, length, 0);
    if (length < 0) return fail(KS_EINVAL);
    size_t got = 0;
    int rc = dos::read(fd, buffer, static_cast<size_t>(length), got);
    return rc == 0 ? static_cast<int>(got) : fail_file(rc);
}

int ks_write(int fd, const void* buffer, int length) {
    if (find(fd)) return ks_send(fd, buffer, length, 0);
    if (length < 0) return fail(KS_EINVAL);
    size_t put = 0;
    int rc = dos::write(fd, buffer, static_cast<size_t>(length), put);
    return rc == 0 ? static_cast<int>(put) : fail_file(rc);
}

FILE* ks_fdopen(int fd, const char* mode) {
    if (find(fd)) return reinterpret_cast<FILE*>(&table()[fd]);
    return ::fdopen(fd, mode);
}

// A null stream is no stream: the failure value, never a crash.
int ks_fileno(FILE* stream) {
    int s = socket_of(stream);
    if (s == -2) return fail(KS_EBADF);
    return s >= 0 ? s : ::fileno(stream);
}

int ks_fclose(FILE* stream) {
    int s = socket_of(stream);
    if (s == -2) return EOF;
    return s >= 0 ? 0 : std::fclose(stream);
}

size_t ks_fread(void* buffer, size_t size, size_t count, FILE* stream) {
    int s = socket_of(stream);
    if (s == -2) return 0;
    if (s < 0) return std::fread(buffer, size, count, stream);
    if (size == 0 || count > static_cast<size_t>(0xFFFF) / size) return 0;
    int n = ks_read(s, buffer, static_cast<int>(size * count));
    return n > 0 ? static_cast<size_t>(n) / size : 0;
}

size_t ks_fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    int s = socket_of(stream);
    if (s == -2) return 0;
    if (s < 0) return std::fwrite(buffer, size, count, stream);
    if (size == 0 || count > static_cast<size_t>(0xFFFF) / size) return 0;
    int n = ks_write(s, buffer, static_cast<int>(size * count));
    return n > 0 ? static_cast<size_t>(n) / size : 0;
}

long ks_ftell(FILE* stream) {
    int s = socket_of(stream);
    if (s == -2) return -1;
    return s >= 0 ? 0 : std::ftell(stream);
}

int ks_fseek(FILE* stream, long offset, int whence) {
    int s = socket_of(stream);
    return s != -1 ? -1 : std::fseek(stream, offset, whence);
}

// A null stream flushes every stream, as the run time's fflush does.
int ks_fflush(FILE* stream) { return socket_of(stream) >= 0 ? 0 : std::fflush(stream); }
