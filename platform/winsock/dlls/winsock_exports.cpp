// WINSOCK.DLL: the 16-bit entry points under WinSock's names and ordinals
// (16-bit handles and sets; the calls without a socket are the same).
#include "dll_exports.h"
#include "module_bits.h"
#include "winsock16.h"

SK_MODULE_BITS(16)

namespace {

using namespace winsock16;

// F is deduced from the address passed, so one helper takes calls of different signatures. The
// cast to IsSet in the table's last row states the exact signature, which deduction could not
// choose for an overloaded name.
template <class F>
SkExport entry(const char* name, WORD ordinal, F* fn) {
    // The signature is lost here, so the compiler cannot check a caller that casts the pointer
    // back to the wrong type.
    return SkExport{name, ordinal, reinterpret_cast<FARPROC>(fn)};
}

using IsSet = int(winsock16::SOCKET, winsock16::fd_set*);

}  // namespace

// Calls that take or answer a socket or a set come from winsock16, the others straight from
// winsock, so those have the same address in both DLLs. Programs may import by name or by ordinal,
// so a row's number must stay with its name: socket is 23 and WSAStartup 115, whichever way they
// are looked up.
SK_EXPORT_TABLE(
    entry("accept", 1, &winsock16::accept),
    entry("bind", 2, &winsock16::bind),
    entry("closesocket", 3, &winsock16::closesocket),
    entry("connect", 4, &winsock16::connect),
    entry("getpeername", 5, &winsock16::getpeername),
    entry("getsockname", 6, &winsock16::getsockname),
    entry("getsockopt", 7, &winsock16::getsockopt),
    entry("htonl", 8, &winsock::htonl),
    entry("htons", 9, &winsock::htons),
    entry("inet_addr", 10, &winsock::inet_addr),
    entry("inet_ntoa", 11, &winsock::inet_ntoa),
    entry("ioctlsocket", 12, &winsock16::ioctlsocket),
    entry("listen", 13, &winsock16::listen),
    entry("ntohl", 14, &winsock::ntohl),
    entry("ntohs", 15, &winsock::ntohs),
    entry("recv", 16, &winsock16::recv),
    entry("recvfrom", 17, &winsock16::recvfrom),
    entry("select", 18, &winsock16::select),
    entry("send", 19, &winsock16::send),
    entry("sendto", 20, &winsock16::sendto),
    entry("setsockopt", 21, &winsock16::setsockopt),
    entry("shutdown", 22, &winsock16::shutdown),
    entry("socket", 23, &winsock16::socket),
    entry("gethostbyaddr", 51, &winsock::gethostbyaddr),
    entry("gethostbyname", 52, &winsock::gethostbyname),
    entry("getservbyname", 55, &winsock::getservbyname),
    entry("gethostname", 57, &winsock::gethostname),
    entry("WSAAsyncSelect", 101, &winsock16::WSAAsyncSelect),
    entry("WSASetBlockingHook", 109, &winsock::WSASetBlockingHook),
    entry("WSAUnhookBlockingHook", 110, &winsock::WSAUnhookBlockingHook),
    entry("WSAGetLastError", 111, &winsock::WSAGetLastError),
    entry("WSASetLastError", 112, &winsock::WSASetLastError),
    entry("WSACancelBlockingCall", 113, &winsock::WSACancelBlockingCall),
    entry("WSAIsBlocking", 114, &winsock::WSAIsBlocking),
    entry("WSAStartup", 115, &winsock::WSAStartup),
    entry("WSACleanup", 116, &winsock::WSACleanup),
    entry("__WSAFDIsSet", 151, static_cast<IsSet*>(&winsock16::WSAFDIsSet)))
