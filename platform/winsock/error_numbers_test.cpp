// Each WinSock error number a call can leave, shown by a call that leaves
// it, and the host's errno values behind them.
#include "errno_map.h"
#include "winsock_test_support.h"

#include <cerrno>
#include <functional>
#include <string>

namespace {

using namespace winsock_test;
using winsock::fd_set;
using winsock::timeval;
using winsock::u_long;
using winsock::u_short;

// Checks from_errno alone, without a socket. Several host values share a WinSock number (EPIPE
// with ECONNRESET, EAGAIN with EINPROGRESS), and EIO has no case of its own in from_errno, so its
// row exercises the default branch.
TEST(WinSockErrors, HostErrnoValuesBecomeWinSockNumbers) {
    struct Case {
        int host;
        int wsa;
    } cases[] = {
        {EINTR, WSAEINTR},           {EBADF, WSAEBADF},
        {EACCES, WSAEACCES},         {EFAULT, WSAEFAULT},
        {EINVAL, WSAEINVAL},         {EMFILE, WSAEMFILE},
        {EAGAIN, WSAEWOULDBLOCK},    {EINPROGRESS, WSAEWOULDBLOCK},
        {EALREADY, WSAEALREADY},     {ENOTSOCK, WSAENOTSOCK},
        {EDESTADDRREQ, WSAEDESTADDRREQ}, {EMSGSIZE, WSAEMSGSIZE},
        {EPROTOTYPE, WSAEPROTOTYPE}, {ENOPROTOOPT, WSAENOPROTOOPT},
        {EPROTONOSUPPORT, WSAEPROTONOSUPPORT}, {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
        {EOPNOTSUPP, WSAEOPNOTSUPP}, {EPFNOSUPPORT, WSAEPFNOSUPPORT},
        {EAFNOSUPPORT, WSAEAFNOSUPPORT}, {EADDRINUSE, WSAEADDRINUSE},
        {EADDRNOTAVAIL, WSAEADDRNOTAVAIL}, {ENETDOWN, WSAENETDOWN},
        {ENETUNREACH, WSAENETUNREACH}, {ENETRESET, WSAENETRESET},
        {ECONNABORTED, WSAECONNABORTED}, {ECONNRESET, WSAECONNRESET},
        {EPIPE, WSAECONNRESET},      {ENOBUFS, WSAENOBUFS},
        {EISCONN, WSAEISCONN},       {ENOTCONN, WSAENOTCONN},
        {ESHUTDOWN, WSAESHUTDOWN},   {ETOOMANYREFS, WSAETOOMANYREFS},
        {ETIMEDOUT, WSAETIMEDOUT},   {ECONNREFUSED, WSAECONNREFUSED},
        {ELOOP, WSAELOOP},           {ENAMETOOLONG, WSAENAMETOOLONG},
        {EHOSTDOWN, WSAEHOSTDOWN},   {EHOSTUNREACH, WSAEHOSTUNREACH},
        {ENOMEM, WSAENOBUFS},        {EIO, WSAENOBUFS},
    };
    // All rows share this one assertion, so the host number is printed to tell which row failed.
    for (const Case& c : cases) EXPECT_EQ(winsock::detail::from_errno(c.host), c.wsa) << c.host;
}

// One call for each number, on a fresh started machine.
TEST(WinSockErrors, EachNumberComesFromTheCallThatLeavesIt) {
    Started ws;
    struct Case {
        std::string what;
        int wsa;
        // The calls capture the sockets below by reference and run in table order, so a call that
        // changes a shared socket affects the rows after it.
        std::function<int()> call;  // SOCKET_ERROR (or another failure value) expected
    };
    // The port the listener got; "in use" tries to bind to it again and "connected" connects to
    // it.
    u_short port = 0;
    SOCKET l = listener(port);
    // Stays unbound and unconnected through the table, because each bind and connect tried on it
    // is expected to fail; "not connected" relies on that.
    SOCKET tcp = socket(AF_INET, SOCK_STREAM, 0);
    SOCKET udp = socket(AF_INET, SOCK_DGRAM, 0);
    SOCKET nb = socket(AF_INET, SOCK_STREAM, 0);
    u_long on = 1;
    // Non-blocking, so that the first connect in "connect under way" returns with WSAEWOULDBLOCK
    // and does not wait for an answer.
    ioctlsocket(nb, FIONBIO, &on);
    SOCKET a = INVALID_SOCKET, b = INVALID_SOCKET;
    connected_pair(a, b);
    // Nothing is sent to b, so a blocking recv on it would wait for ever; non-blocking, it reports
    // WSAEWOULDBLOCK.
    ioctlsocket(b, FIONBIO, &on);
    char buf[8];
    FullListener full;
    const Case cases[] = {
        {"bad handle", WSAENOTSOCK, [&] { return closesocket(0x7FF0); }},
        {"family", WSAEAFNOSUPPORT, [&] { return static_cast<int>(socket(99, SOCK_STREAM, 0)); }},
        {"type", WSAESOCKTNOSUPPORT, [&] { return static_cast<int>(socket(AF_INET, 7, 0)); }},
        {"protocol", WSAEPROTONOSUPPORT, [&] { return static_cast<int>(socket(AF_INET, SOCK_STREAM, IPPROTO_UDP)); }},
        {"short name", WSAEFAULT, [&] {
             // The structure itself is valid, but the length given is 8 where a sockaddr_in takes
             // 16 bytes, so only the length can cause the failure.
             sockaddr_in x = loopback(0);
             return bind(tcp, as_addr(x), 8);
         }},
        {"in use", WSAEADDRINUSE, [&] {
             sockaddr_in x = loopback(port);
             return bind(tcp, as_addr(x), sizeof x);
         }},
        {"not local", WSAEADDRNOTAVAIL, [&] {
             sockaddr_in x = loopback(0);
             // From a block set aside for documentation, so no interface of the host should carry
             // it.
             x.sin_addr.s_addr = inet_addr("192.0.2.1");
             return bind(udp, as_addr(x), sizeof x);
         }},
        {"connect to port 0", WSAEADDRNOTAVAIL, [&] {
             sockaddr_in x = loopback(0);
             return connect(tcp, as_addr(x), sizeof x);
         }},
        {"refused", WSAECONNREFUSED, [&] {
             sockaddr_in x = loopback(closed_port());
             // A socket of its own, so that the failed connect leaves the shared tcp as it was.
             SOCKET t = socket(AF_INET, SOCK_STREAM, 0);
             int r = connect(t, as_addr(x), sizeof x);
             // Kept across closesocket and put back, so that the loop reads connect's error
             // whatever closesocket does to the last error.
             int e = WSAGetLastError();
             closesocket(t);
             WSASetLastError(e);
             return r;
         }},
        {"would block", WSAEWOULDBLOCK, [&] { return recv(b, buf, sizeof buf, 0); }},
        {"connect under way", WSAEALREADY, [&] {
             sockaddr_in x = loopback(full.port());
             int r = connect(nb, as_addr(x), sizeof x);
             // If the first connect did not stay pending, the second would prove nothing;
             // returning 0 then fails the SOCKET_ERROR check in the loop.
             if (r != SOCKET_ERROR || WSAGetLastError() != WSAEWOULDBLOCK) return 0;
             return connect(nb, as_addr(x), sizeof x);
         }},
        {"connected", WSAEISCONN, [&] {
             sockaddr_in x = loopback(port);
             return connect(a, as_addr(x), sizeof x);
         }},
        {"not connected", WSAENOTCONN, [&] { return send(tcp, "x", 1, 0); }},
        {"shut down", WSAESHUTDOWN, [&] {
             // Shuts down a's receiving side on this end, so the recv has to fail with
             // WSAESHUTDOWN, not report an end of data.
             shutdown(a, SD_RECEIVE);
             return recv(a, buf, sizeof buf, 0);
         }},
        {"listen on datagrams", WSAEOPNOTSUPP, [&] { return listen(udp, 1); }},
        {"listen unbound", WSAEINVAL, [&] {
             SOCKET t = socket(AF_INET, SOCK_STREAM, 0);
             int r = listen(t, 1);
             // Saved and restored around closesocket, as in "refused".
             int e = WSAGetLastError();
             closesocket(t);
             WSASetLastError(e);
             return r;
         }},
        {"unknown option", WSAENOPROTOOPT, [&] {
             int v = 1;
             return setsockopt(tcp, SOL_SOCKET, 0x4000, reinterpret_cast<char*>(&v), sizeof v);
         }},
        {"bad level", WSAEINVAL, [&] {
             int v = 1;
             // The option is a real one, so only the level can be at fault; "unknown option" has
             // it the other way round.
             return setsockopt(tcp, 77, SO_KEEPALIVE, reinterpret_cast<char*>(&v), sizeof v);
         }},
        {"bad ioctl", WSAEINVAL, [&] {
             u_long v = 0;
             return ioctlsocket(tcp, 0x1234, &v);
         }},
        {"empty select", WSAEINVAL, [&] {
             // With a zero timeout, a select that accepted having no sets would return at once and
             // fail the check, not hang the test.
             timeval t{0, 0};
             return select(0, nullptr, nullptr, nullptr, &t);
         }},
        {"datagram too long", WSAEMSGSIZE, [&] {
             // An IPv4 datagram carries at most 65535 - 20 - 8 = 65507 bytes of UDP data, so 70000
             // can never fit, whatever the buffer sizes.
             std::string big(70000, 'd');
             sockaddr_in x = loopback(9);
             return sendto(udp, big.data(), static_cast<int>(big.size()), 0, as_addr(x), sizeof x);
         }},
        {"no blocking call", WSAEINVAL, [&] { return WSACancelBlockingCall(); }},
        {"unknown service", WSANO_DATA, [&] { return getservbyname("no-such-service", "tcp") ? 0 : SOCKET_ERROR; }},
        {"unknown host", WSAHOST_NOT_FOUND, [&] { return gethostbyname("no-such-host.invalid") ? 0 : SOCKET_ERROR; }},
        {"address family of a look-up", WSAEAFNOSUPPORT, [&] {
             u_long x = htonl(INADDR_LOOPBACK);
             // Address and length pass gethostbyaddr's first check, so the family, which is not
             // AF_INET, is what gets refused.
             return gethostbyaddr(reinterpret_cast<char*>(&x), 4, 23) ? 0 : SOCKET_ERROR;
         }},
    };
    for (const Case& c : cases) {
        // Cleared first, so that a number left by the row before cannot pass for this row's.
        WSASetLastError(0);
        // The socket rows cast INVALID_SOCKET to int, which has to come out equal to SOCKET_ERROR;
        // the look-up rows turn a null pointer into SOCKET_ERROR themselves. That lets one
        // comparison serve the whole table.
        EXPECT_EQ(c.call(), SOCKET_ERROR) << c.what;
        EXPECT_EQ(WSAGetLastError(), c.wsa) << c.what;
    }
    for (SOCKET s : {l, tcp, udp, nb, a, b}) closesocket(s);
}

// Uses a machine without the Started object of the other tests, so each call in the table has to
// be refused with WSANOTINITIALISED.
TEST(WinSockErrors, EveryCallWantsAStartUp) {
    machine::TempMachine m;
    char buf[4];
    struct Case {
        const char* what;
        std::function<bool()> failed;
    } cases[] = {
        {"socket", [] { return socket(AF_INET, SOCK_STREAM, 0) == INVALID_SOCKET; }},
        {"recv", [&] { return recv(1, buf, 4, 0) == SOCKET_ERROR; }},
        {"select", [] {
             fd_set r;
             FD_ZERO(&r);
             // The set is not empty, so the WSAEINVAL of an empty select cannot get in the way.
             // Handle 1 was never opened, here and in the recv row: the start-up check has to come
             // before the look at the handle.
             FD_SET(1, &r);
             return select(0, &r, nullptr, nullptr, nullptr) == SOCKET_ERROR;
         }},
        {"gethostbyname", [] { return gethostbyname("localhost") == nullptr; }},
        {"getservbyname", [] { return getservbyname("nntp", "tcp") == nullptr; }},
        {"WSASetBlockingHook", [] { return WSASetBlockingHook(reinterpret_cast<FARPROC>(&WSAIsBlocking)) == nullptr; }},
        {"WSACancelBlockingCall", [] { return WSACancelBlockingCall() == SOCKET_ERROR; }},
        {"WSACleanup", [] { return WSACleanup() == SOCKET_ERROR; }},
    };
    for (const auto& c : cases) {
        WSASetLastError(0);
        EXPECT_TRUE(c.failed()) << c.what;
        // The return value alone would not do: getservbyname, for one, also returns null for a
        // service it cannot find, and only the number tells the two apart.
        EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED) << c.what;
    }
}

}  // namespace
