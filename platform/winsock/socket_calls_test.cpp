/*
 * These tests drive the socket calls end to end over loopback: streams, datagrams, handle
 * numbering and the clean-up that closes what is left. Both ends live in one process and mostly on
 * one thread, which works because the host completes a connection to a listener before accept is
 * called. A second thread appears only where a blocking send needs somebody to read. Most failure
 * checks read WSAGetLastError directly after the failing call, before another call can replace the
 * number.
 */
#include "winsock_test_support.h"

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace winsock_test;
using winsock::fd_set;
using winsock::timeval;
using winsock::u_long;
using winsock::u_short;

TEST(WinSockStreams, ConnectAcceptSendReceiveAndAnOrderlyClose) {
    Started ws;
    u_short port = 0;
    SOCKET l = listener(port);
    SOCKET c = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = loopback(port);
    ASSERT_EQ(connect(c, as_addr(a), sizeof a), 0);
    sockaddr_in peer{};
    int plen = sizeof peer;
    SOCKET s = accept(l, as_addr(peer), &plen);
    ASSERT_NE(s, INVALID_SOCKET);
    // The length comes back as the size written, sizeof(sockaddr_in), which is 16.
    EXPECT_EQ(plen, 16);
    EXPECT_EQ(peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(ntohs(peer.sin_port), port_of(c));

    sockaddr_in name{};
    int nlen = sizeof name;
    ASSERT_EQ(getpeername(c, as_addr(name), &nlen), 0);
    EXPECT_EQ(ntohs(name.sin_port), port);

    ASSERT_EQ(send(c, "hello", 5, 0), 5);
    char buf[16] = {};
    ASSERT_EQ(recv(s, buf, sizeof buf, 0), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");

    // A blocking send of more than the host takes at once goes out whole.
    std::string big(4 << 20, 'x');
    // The reader must run alongside the send: 4 << 20 is 4,194,304 bytes, and once the host's
    // buffers were full a blocking send would wait for ever.
    std::thread reader([&] {
        size_t got = 0;
        std::vector<char> b(65536);
        while (got < big.size()) {
            int n = recv(s, b.data(), static_cast<int>(b.size()), 0);
            // Leaving on a close or an error lets the thread end, and the size check then reports
            // the shortfall.
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        EXPECT_EQ(got, big.size());
    });
    EXPECT_EQ(send(c, big.data(), static_cast<int>(big.size()), 0), static_cast<int>(big.size()));
    reader.join();

    ASSERT_EQ(shutdown(c, SD_SEND), 0);
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), 0);  // the peer's orderly close
    EXPECT_EQ(send(c, "x", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAESHUTDOWN);
    EXPECT_EQ(closesocket(c), 0);
    EXPECT_EQ(closesocket(s), 0);
    EXPECT_EQ(closesocket(l), 0);
    // The number is not handed out again at once, so the second close finds no socket instead of
    // hitting another one.
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(WinSockStreams, HandlesAreSmallAndNotReusedAtOnce) {
    Started ws;
    SOCKET a = socket(AF_INET, SOCK_STREAM, 0);
    SOCKET b = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_NE(a, INVALID_SOCKET);
    // Handles below 0x8000 survive narrowing to the 16-bit form.
    EXPECT_LT(a, 0x8000u);
    EXPECT_NE(a, b);
    closesocket(a);
    // Numbering moves on past a freed handle: if a is 1 and b is 2, this one is 3.
    SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_NE(c, a);
    closesocket(b);
    closesocket(c);
}

TEST(WinSockStreams, NonBlockingConnectAnswersWouldBlockThenSelectTellsTheEnd) {
    Started ws;
    u_short port = 0;
    SOCKET l = listener(port);
    // One port has a listener and the other has none, so the same steps see a connect succeed and
    // one be refused.
    struct Case {
        u_short port;
        bool succeeds;
    } cases[] = {{port, true}, {closed_port(), false}};
    for (const Case& k : cases) {
        SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
        u_long on = 1;
        ASSERT_EQ(ioctlsocket(c, FIONBIO, &on), 0);
        sockaddr_in a = loopback(k.port);
        ASSERT_EQ(connect(c, as_addr(a), sizeof a), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        fd_set w, e;
        FD_ZERO(&w);
        FD_ZERO(&e);
        FD_SET(c, &w);
        FD_SET(c, &e);
        timeval t{5, 0};
        // The socket is in both sets but is counted once: success leaves it in the write set,
        // failure in the except set.
        ASSERT_EQ(select(0, nullptr, &w, &e, &t), 1);
        EXPECT_EQ(FD_ISSET(c, &w), k.succeeds ? 1 : 0);
        EXPECT_EQ(FD_ISSET(c, &e), k.succeeds ? 0 : 1);
        int err = -1, len = sizeof err;
        ASSERT_EQ(getsockopt(c, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &len), 0);
        EXPECT_EQ(err, k.succeeds ? 0 : WSAECONNREFUSED);
        if (k.succeeds) {
            EXPECT_EQ(connect(c, as_addr(a), sizeof a), SOCKET_ERROR);
            EXPECT_EQ(WSAGetLastError(), WSAEISCONN);
        }
        closesocket(c);
    }
    closesocket(l);
}

TEST(WinSockDatagrams, SendToReceiveFromAndALongDatagramFillsTheBuffer) {
    Started ws;
    SOCKET r = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = loopback(0);
    // Port 0 lets the host choose a free port, which port_of then reads back for the sender.
    ASSERT_EQ(bind(r, as_addr(a), sizeof a), 0);
    sockaddr_in to = loopback(port_of(r));
    SOCKET w = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_EQ(sendto(w, "datagram", 8, 0, as_addr(to), sizeof to), 8);
    ASSERT_EQ(sendto(w, "0123456789", 10, 0, as_addr(to), sizeof to), 10);
    char buf[32] = {};
    sockaddr_in from{};
    int flen = sizeof from;
    ASSERT_EQ(recvfrom(r, buf, sizeof buf, 0, as_addr(from), &flen), 8);
    EXPECT_EQ(std::string(buf, 8), "datagram");
    EXPECT_EQ(ntohs(from.sin_port), port_of(w));
    char small[4] = {};
    // Ten bytes meet a buffer of four: the first four are delivered, yet the call fails with
    // WSAEMSGSIZE.
    EXPECT_EQ(recvfrom(r, small, sizeof small, 0, nullptr, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(std::string(small, 4), "0123");
    closesocket(r);
    closesocket(w);
}

TEST(WinSockStreams, TheLastCleanupOfTheProcessClosesItsSockets) {
    machine::TempMachine m;
    WSADATA d{};
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_EQ(WSACleanup(), 0);
    // A new start-up is needed before closesocket, so that the error tells of the missing socket
    // and not of the missing start-up.
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
    EXPECT_EQ(closesocket(s), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
