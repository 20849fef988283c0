// Windows Sockets 1.1, the start-up subset: WSAStartup and WSACleanup with
// reference counts, the host's name, name look-up and dotted addresses,
// over the host's own resolver. The names live in namespace winsock because
// the C library has functions of the same names with other records.
//
// Fault switches: winsock::set_startup_failure(error) in a process, or the
// machine setting "winsock.startup_error = 10091" for every process of the
// machine, makes WSAStartup fail with that number. The machine setting
// "winsock.hostname" stands for the host's name.
#pragma once

#include "win_types.h"

#include <cstddef>

// The C library spells these as macros with the same values.
#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef INADDR_NONE
#define INADDR_NONE 0xFFFFFFFFu
#endif

namespace winsock {

using ::MAKEWORD;

constexpr int SOCKET_ERROR = -1;

constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSASYSNOTREADY = 10091;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSANOTINITIALISED = 10093;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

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

struct in_addr {
    std::uint32_t s_addr;  // network order
};


// 0, or WSAVERNOTSUPPORTED when the version asked for is below 1.1, or the
// switched-in failure. Each success must be matched by a WSACleanup.
int WSAStartup(WORD version, WSADATA* data);
// 0, or SOCKET_ERROR with WSANOTINITIALISED when there was no start-up.
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int error);

// The calls below fail with WSANOTINITIALISED before WSAStartup.
// SOCKET_ERROR with WSAEFAULT when the name does not fit.
int gethostname(char* name, int size);
// The first result, kept per thread until the thread's next call; null with
// WSAHOST_NOT_FOUND, WSATRY_AGAIN, WSANO_RECOVERY or WSANO_DATA.
hostent* gethostbyname(const char* name);
// A dotted address (the forms a, a.b, a.b.c, a.b.c.d) in network order, or
// INADDR_NONE.
std::uint32_t inet_addr(const char* text);
// The dotted form, in a buffer kept per thread.
char* inet_ntoa(in_addr address);

void set_startup_failure(int error);  // 0 removes the switch

}  // namespace winsock
