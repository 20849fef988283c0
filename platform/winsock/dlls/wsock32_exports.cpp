// WSOCK32.DLL: the 32-bit entry points under WinSock's names and ordinals.
#include "dll_exports.h"
#include "module_bits.h"
#include "winsock.h"

SK_MODULE_BITS(32)

namespace {

using namespace winsock;

// Being in an unnamed namespace, this helper does not clash with the one of the same name in the
// 16-bit table.
template <class F>
SkExport entry(const char* name, WORD ordinal, F* fn) {
    // Each signature becomes a plain FARPROC, so whoever looks the entry up must cast it back to
    // the function's real type before calling it.
    return SkExport{name, ordinal, reinterpret_cast<FARPROC>(fn)};
}

using IsSet = int(winsock::SOCKET, winsock::fd_set*);

}  // namespace

// Every row points into winsock, including the socket and set calls that the 16-bit table takes
// from winsock16. Names and ordinals match that table row for row, so a call added to one belongs
// in the other under the same number. The written-out winsock:: keeps a global function of the
// same name, such as a host's own send, from being picked or making the name ambiguous.
SK_EXPORT_TABLE(
    entry("accept", 1, &winsock::accept),
    entry("bind", 2, &winsock::bind),
    entry("closesocket", 3, &winsock::closesocket),
    entry("connect", 4, &winsock::connect),
    entry("getpeername", 5, &winsock::getpeername),
    entry("getsockname", 6, &winsock::getsockname),
    entry("getsockopt", 7, &winsock::getsockopt),
    entry("htonl", 8, &winsock::htonl),
    entry("htons", 9, &winsock::htons),
    entry("inet_addr", 10, &winsock::inet_addr),
    entry("inet_ntoa", 11, &winsock::inet_ntoa),
    entry("ioctlsocket", 12, &winsock::ioctlsocket),
    entry("listen", 13, &winsock::listen),
    entry("ntohl", 14, &winsock::ntohl),
    entry("ntohs", 15, &winsock::ntohs),
    entry("recv", 16, &winsock::recv),
    entry("recvfrom", 17, &winsock::recvfrom),
    entry("select", 18, &winsock::select),
    entry("send", 19, &winsock::send),
    entry("sendto", 20, &winsock::sendto),
    entry("setsockopt", 21, &winsock::setsockopt),
    entry("shutdown", 22, &winsock::shutdown),
    entry("socket", 23, &winsock::socket),
    entry("gethostbyaddr", 51, &winsock::gethostbyaddr),
    entry("gethostbyname", 52, &winsock::gethostbyname),
    entry("getservbyname", 55, &winsock::getservbyname),
    entry("gethostname", 57, &winsock::gethostname),
    entry("WSAAsyncSelect", 101, &winsock::WSAAsyncSelect),
    entry("WSASetBlockingHook", 109, &winsock::WSASetBlockingHook),
    entry("WSAUnhookBlockingHook", 110, &winsock::WSAUnhookBlockingHook),
    entry("WSAGetLastError", 111, &winsock::WSAGetLastError),
    entry("WSASetLastError", 112, &winsock::WSASetLastError),
    entry("WSACancelBlockingCall", 113, &winsock::WSACancelBlockingCall),
    entry("WSAIsBlocking", 114, &winsock::WSAIsBlocking),
    entry("WSAStartup", 115, &winsock::WSAStartup),
    entry("WSACleanup", 116, &winsock::WSACleanup),
    entry("__WSAFDIsSet", 151, static_cast<IsSet*>(&winsock::WSAFDIsSet)))
