// The library's binding to Windows Sockets 1.1: "WSOCK32.DLL" loaded by
// name and its twenty entries looked up by name, so that the library loads
// on a PC without a TCP/IP stack and fails only the calls that need one.
#pragma once

#include "win_types.h"
#include "winsock.h"

namespace lpr {

struct WinsockEntries {
    int (*WSAStartup)(WORD, winsock::WSADATA*);
    int (*WSACleanup)();
    winsock::SOCKET (*socket)(int, int, int);
    int (*bind)(winsock::SOCKET, const winsock::sockaddr*, int);
    int (*connect)(winsock::SOCKET, const winsock::sockaddr*, int);
    int (*send)(winsock::SOCKET, const char*, int, int);
    int (*shutdown)(winsock::SOCKET, int);
    int (*recv)(winsock::SOCKET, char*, int, int);
    int (*closesocket)(winsock::SOCKET);
    int (*WSAGetLastError)();
    void (*WSASetLastError)(int);
    int (*WSACancelBlockingCall)();
    winsock::hostent* (*gethostbyname)(const char*);
    winsock::hostent* (*gethostbyaddr)(const char*, int, int);
    std::uint32_t (*inet_addr)(const char*);
    std::uint32_t (*htonl)(std::uint32_t);
    std::uint32_t (*ntohl)(std::uint32_t);
    std::uint16_t (*htons)(std::uint16_t);
    int (*WSAAsyncSelect)(winsock::SOCKET, HWND, UINT, long);
    int (*setsockopt)(winsock::SOCKET, int, int, const char*, int);
};

// The entries once LoadWinsock succeeded (valid until the library detaches).
const WinsockEntries& ws();

// 0 loaded (also when it already was), 1 failed: the DLL is missing, will
// not start at version 1.1, or lacks one of the entries (WinSock is then
// stopped and unloaded again).
[[nodiscard]] int LoadWinsock();
// Starts WinSock at version 1.1 for one call: 0, else nonzero (the entry is
// missing or the start failed). Each success is matched by WinsockCleanup.
[[nodiscard]] int WinsockStartup();
void WinsockCleanup();
// At process detach: WinSock stopped once more and unloaded.
void UnloadWinsock();

}  // namespace lpr
