// SKPRINT's Berkeley socket interface (4.3BSD semantics and error numbers)
// on the stack kernel's descriptors: socket numbers are the kernel's
// descriptors themselves, and only 0 to 31 can be sockets. Every name here
// carries the prefix ks_ (constants KS_), so that nothing in the process
// mistakes it for the host C library's sockets; the error numbers are
// 4.3BSD's, kept in ks_errno, never in the host's errno.
//
// Calls on a number without a socket record fail with KS_ENOTSOCK, except
// read, write and close, which hand such a number to the DOS file functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The error number of the last failed call (4.3BSD values; -1 where no
// number fits). Successful calls leave it alone.
extern int ks_errno;

enum : int {
    KS_EINTR = 4,
    KS_EIO = 5,
    KS_EBADF = 9,
    KS_EFAULT = 14,
    KS_EINVAL = 22,
    KS_ENFILE = 23,
    KS_EMFILE = 24,
    KS_EWOULDBLOCK = 35,
    KS_EINPROGRESS = 36,
    KS_ENOTSOCK = 38,
    KS_EDESTADDRREQ = 39,
    KS_EMSGSIZE = 40,
    KS_EPROTOTYPE = 41,
    KS_ENOPROTOOPT = 42,
    KS_EPROTONOSUPPORT = 43,
    KS_ESOCKTNOSUPPORT = 44,
    KS_EOPNOTSUPP = 45,
    KS_EAFNOSUPPORT = 47,
    KS_EADDRINUSE = 48,
    KS_EADDRNOTAVAIL = 49,
    KS_ENETUNREACH = 51,
    KS_ENETRESET = 52,
    KS_ENOBUFS = 55,
    KS_EISCONN = 56,
    KS_ENOTCONN = 57,
    KS_ESHUTDOWN = 58,
    KS_ETIMEDOUT = 60,
    KS_ECONNREFUSED = 61,
    KS_EHOSTUNREACH = 65,
};

enum : int {
    KS_AF_INET = 2,
    KS_SOCK_STREAM = 1,
    KS_SOCK_DGRAM = 2,
    KS_SOCK_RAW = 3,
    KS_IPPROTO_TCP = 6,
    KS_IPPROTO_UDP = 17,
    KS_MSG_OOB = 1,
    KS_MSG_PEEK = 2,
    KS_SOL_SOCKET = 0xFFFF,
    // Socket options: the bits of the record's option word, then the rest.
    KS_SO_DEBUG = 0x0001,
    KS_SO_ACCEPTCONN = 0x0002,
    KS_SO_REUSEADDR = 0x0004,
    KS_SO_KEEPALIVE = 0x0008,
    KS_SO_DONTROUTE = 0x0010,
    KS_SO_BROADCAST = 0x0020,
    KS_SO_DONTLINGER = 0x0040,  // close without lingering (set at creation)
    KS_SO_LINGER = 0x0080,
    KS_SO_OOBINLINE = 0x0100,
    KS_SO_SNDBUF = 0x1001,
    KS_SO_RCVBUF = 0x1002,
    KS_SO_TYPE = 0x1008,
    KS_TCP_PUSH = 0x0200,  // level KS_IPPROTO_TCP: push each send at once
    // ioctl requests.
    KS_FIONREAD = 5,  // bytes waiting, into a 32-bit count
    KS_FIONBIO = 6,   // non-blocking on (first byte non-zero) or off
};

// A 16-byte Internet socket address: family, port and address in network
// order, padding.
struct ks_sockaddr_in {
    uint16_t sin_family = 0;
    uint16_t sin_port = 0;  // network order
    uint32_t sin_addr = 0;  // network order (bytes as on the wire)
    uint8_t sin_zero[8] = {};
};
static_assert(sizeof(ks_sockaddr_in) == 16);

struct ks_linger {
    int16_t l_onoff = 0;
    int16_t l_linger = 0;  // seconds
};

struct ks_timeval {
    int32_t tv_sec = 0;
    int32_t tv_usec = 0;
};

struct ks_timezone {
    int16_t tz_minuteswest = 0;
    int16_t tz_dsttime = 0;
};

// The host record of the look-ups: one static record, overwritten by each.
struct ks_hostent {
    char* h_name;
    char** h_aliases;   // empty
    int16_t h_addrtype;  // KS_AF_INET
    int16_t h_length;    // 4
    char** h_addr_list;  // one address (network order), then a null
};

// select's sets: bit n stands for socket number n.
using ks_fd_set = uint32_t;

[[nodiscard]] int ks_socket(int family, int type, int protocol);
[[nodiscard]] int ks_bind(int s, const ks_sockaddr_in* address, int length);
[[nodiscard]] int ks_connect(int s, const ks_sockaddr_in* address, int length);
[[nodiscard]] int ks_listen(int s, int backlog);
[[nodiscard]] int ks_send(int s, const void* buffer, int length, int flags);
[[nodiscard]] int ks_sendto(int s, const void* buffer, int length, int flags, const ks_sockaddr_in* to,
                            int to_length);
[[nodiscard]] int ks_recv(int s, void* buffer, int length, int flags);
[[nodiscard]] int ks_recvfrom(int s, void* buffer, int length, int flags, ks_sockaddr_in* from, int* from_length);
// count: one more than the highest socket number examined (at most 32).
// timeout null: until something is ready.
[[nodiscard]] int ks_select(int count, ks_fd_set* read, ks_fd_set* write, ks_fd_set* except,
                            const ks_timeval* timeout);
[[nodiscard]] int ks_setsockopt(int s, int level, int option, const void* value, int length);
[[nodiscard]] int ks_getsockopt(int s, int level, int option, void* value, int* length);
[[nodiscard]] int ks_ioctl(int s, int request, void* argument);
[[nodiscard]] int ks_shutdown(int s, int how);
int ks_close(int fd);

// A socket number goes to recv/send with no flags, any other to the DOS
// file functions.
[[nodiscard]] int ks_read(int fd, void* buffer, int length);
[[nodiscard]] int ks_write(int fd, const void* buffer, int length);

// Stream wrappers: a socket's stream is the address of its table entry,
// which the others recognise; any other stream goes to the C run time.
FILE* ks_fdopen(int fd, const char* mode);
int ks_fileno(FILE* stream);
int ks_fclose(FILE* stream);
size_t ks_fread(void* buffer, size_t size, size_t count, FILE* stream);
size_t ks_fwrite(const void* buffer, size_t size, size_t count, FILE* stream);
long ks_ftell(FILE* stream);
int ks_fseek(FILE* stream, long offset, int whence);
int ks_fflush(FILE* stream);

// Host look-ups through the DOS resolver; null with KS_EIO (or the errors
// named) when there is no answer.
ks_hostent* ks_gethostbyname(const char* name);
ks_hostent* ks_gethostbyaddr(const void* address, int length, int type);

// The time of day; the zone from TZ, else from time-zone-offset of
// [morav general] (minutes west).
[[nodiscard]] int ks_gettimeofday(ks_timeval* time, ks_timezone* zone);
// Waits until the clock's seconds have passed the start plus seconds (so at
// least that many whole seconds).
void ks_delay(unsigned seconds);

// The routine recv and recvfrom call with 99 when the kernel's receive
// time-out ends a wait. Returns the previous one.
using KsTimeoutHook = void (*)(int code);
KsTimeoutHook ks_set_timeout_hook(KsTimeoutHook hook);

// Forgets the socket table and what the layer loaded from the kernel (tests
// that change the machine); gives nothing back to the kernel.
void ks_forget_for_tests();
