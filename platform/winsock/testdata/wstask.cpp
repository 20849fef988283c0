// A 16-bit test program on WINSOCK.DLL's calls. Its command line says what
// it does; its exit code says how it went:
//   recv PORT    starts WinSock, connects to 127.0.0.1:PORT and waits in a
//                blocking recv: the bytes received, or 1000 + the error
//   nostart      makes a socket without a start-up: the error it gets
//   leave PORT   starts WinSock, connects, and ends without closing: 0
#include "module_bits.h"
#include "winsock16.h"

#include <cstdio>
#include <cstring>

SK_MODULE_BITS(16)

namespace {

using namespace winsock16;

SOCKET connect_to(unsigned port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) return s;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<winsock::u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == SOCKET_ERROR) return INVALID_SOCKET;
    return s;
}

}  // namespace

extern "C" int WinMain(HINSTANCE, HINSTANCE, LPSTR cmdline, int) {
    char verb[16] = "";
    unsigned port = 0;
    std::sscanf(cmdline, "%15s %u", verb, &port);
    if (std::strcmp(verb, "nostart") == 0) {
        return socket(AF_INET, SOCK_STREAM, 0) == INVALID_SOCKET ? WSAGetLastError() : 0;
    }
    WSADATA d{};
    if (WSAStartup(MAKEWORD(1, 1), &d) != 0) return 999;
    SOCKET s = connect_to(port);
    if (s == INVALID_SOCKET) return 1000 + WSAGetLastError();
    if (std::strcmp(verb, "leave") == 0) return 0;
    char buf[16];
    int n = recv(s, buf, sizeof buf, 0);
    int result = n == SOCKET_ERROR ? 1000 + WSAGetLastError() : n;
    closesocket(s);
    WSACleanup();
    return result;
}
