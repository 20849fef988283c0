// Windows Sockets 1.1, start-up and names: WSAStartup and WSACleanup with
// version negotiation and reference counts (per 16-bit task; one count for
// the process's 32-bit callers, as WSOCK32 keeps it), the last error, the
// host's name, look-ups of hosts and services, and dotted addresses. The
// names live in namespace winsock because the C library has functions of
// the same names with other records; this header mixes with the host's
// socket headers (winsock_defs.h, which the socket calls need, does not).
//
// Names are looked up as Windows does: the machine's own hosts file
// (C:\WINDOWS\HOSTS) first, then the host's resolver; services come from
// the machine's services file (C:\WINDOWS\SERVICES) alone. Both files hold
// "address name [alias...]" and "name port/protocol [alias...]" lines, '#'
// beginning a comment.
//
// The machine setting "winsock.hostname" stands for the host's name.
// Fault switches are in winsock_faults.h.
#pragma once

#include "win_types.h"
#include "winsock_errors.h"

#include <cstddef>
#include <cstdint>

// The C library spells these as macros with the same values.
#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef INADDR_NONE
#define INADDR_NONE 0xFFFFFFFFu
#endif

namespace winsock {

using ::MAKEWORD;

constexpr size_t WSADESCRIPTION_LEN = 256;
constexpr size_t WSASYS_STATUS_LEN = 128;

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};

// WinSock's host record: addresses in network order.
struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};

struct servent {
    char* s_name;
    char** s_aliases;
    short s_port;  // network order
    char* s_proto;
};

struct in_addr {
    std::uint32_t s_addr;  // network order
};

// 0, or WSAVERNOTSUPPORTED when the version asked for is below 1.1, or the
// switched-in failure. Any version from 1.1 up gets 1.1. Each success must
// be matched by a WSACleanup; the last one of a task (or of the process's
// 32-bit callers) closes the sockets it left open.
int WSAStartup(WORD version, WSADATA* data);
// 0, or SOCKET_ERROR with WSANOTINITIALISED when there was no start-up.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// The calls below fail with WSANOTINITIALISED before WSAStartup, and with
// WSAEINPROGRESS while the caller's task is inside a blocking call.
// SOCKET_ERROR with WSAEFAULT when the name does not fit.
int gethostname(char* name, int size);
// The record is kept per thread until the thread's next look-up; null with
// WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY or WSANO_DATA. A look-up
// that asks the host's resolver is a blocking call (blocking.h).
hostent* gethostbyname(const char* name);
// `address` holds `length` bytes of an address of family `type`: null with
// WSAEFAULT when fewer than 4, WSAEAFNOSUPPORT for another family than
// AF_INET.
hostent* gethostbyaddr(const char* address, int length, int type);
// `protocol` null matches any; null with WSANO_DATA when the services file
// names no such service (or there is no services file).
servent* getservbyname(const char* name, const char* protocol);
// A dotted address (the forms a, a.b, a.b.c, a.b.c.d) in network order, or
// INADDR_NONE.
std::uint32_t inet_addr(const char* text);
// The dotted form, in a buffer kept per thread.
char* inet_ntoa(in_addr address);

// The byte-order calls (u_long is 32 bits).
std::uint32_t htonl(std::uint32_t value);
std::uint16_t htons(std::uint16_t value);
std::uint32_t ntohl(std::uint32_t value);
std::uint16_t ntohs(std::uint16_t value);

void set_startup_failure(int error);  // 0 removes the switch (winsock_faults.h)

}  // namespace winsock
