/*
 * Exercises socket options and ioctls through the public WinSock calls on real sockets, with a
 * Started object in each test. get_int and set_int carry integer options in four or two bytes, as
 * 32-bit and 16-bit callers do. The linger tests use connected pairs and judge a close by its own
 * result or by what the peer then receives, and fill leaves unsent data for a close to deal with.
 * WSAGetLastError is read straight after the call that failed, before another call can change it.
 */
#include "winsock_test_support.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace winsock_test;
using winsock::timeval;
using winsock::u_long;
using winsock::u_short;

// Also checks that the call reports exactly the length asked for. Two-byte values are read through
// int16_t, so they come back with their sign.
int get_int(SOCKET s, int level, int option, int length = 4) {
    char buf[4] = {};
    int len = length;
    EXPECT_EQ(getsockopt(s, level, option, buf, &len), 0) << option;
    EXPECT_EQ(len, length) << option;
    if (length == 2) {
        std::int16_t v;
        std::memcpy(&v, buf, 2);
        return v;
    }
    std::int32_t v;
    std::memcpy(&v, buf, 4);
    return v;
}

// Returns the result of setsockopt unchecked, so that tests can use it for calls that must fail as
// well.
int set_int(SOCKET s, int level, int option, int value, int length = 4) {
    char buf[4];
    if (length == 2) {
        std::int16_t v = static_cast<std::int16_t>(value);
        std::memcpy(buf, &v, 2);
    } else {
        std::int32_t v = value;
        std::memcpy(buf, &v, 4);
    }
    return setsockopt(s, level, option, buf, length);
}

TEST(WinSockOptions, BooleanAndSizeOptionsIn32And16BitLengths) {
    Started ws;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    struct Case {
        int level, option;
    } booleans[] = {{SOL_SOCKET, SO_REUSEADDR}, {SOL_SOCKET, SO_KEEPALIVE}, {SOL_SOCKET, SO_OOBINLINE},
                    {IPPROTO_TCP, TCP_NODELAY}};
    for (const Case& c : booleans) {
        // Each switch is turned on and off again in both lengths, so a value left over from the
        // round before cannot pass for the new one.
        for (int length : {4, 2}) {
            ASSERT_EQ(set_int(s, c.level, c.option, 1, length), 0) << c.option;
            EXPECT_EQ(get_int(s, c.level, c.option, length), 1) << c.option;
            ASSERT_EQ(set_int(s, c.level, c.option, 0, length), 0) << c.option;
            EXPECT_EQ(get_int(s, c.level, c.option, length), 0) << c.option;
        }
    }
    // Reads back exactly what was set, although the host's own figure is doubled.
    ASSERT_EQ(set_int(s, SOL_SOCKET, SO_RCVBUF, 32768), 0);
    EXPECT_EQ(get_int(s, SOL_SOCKET, SO_RCVBUF), 32768);
    // 16384 fits a signed 16-bit int, so the two-byte read does not reach the clamp at 32767.
    ASSERT_EQ(set_int(s, SOL_SOCKET, SO_SNDBUF, 16384, 2), 0);
    EXPECT_EQ(get_int(s, SOL_SOCKET, SO_SNDBUF, 2), 16384);
    EXPECT_EQ(get_int(s, SOL_SOCKET, SO_TYPE), SOCK_STREAM);
    EXPECT_EQ(get_int(s, SOL_SOCKET, SO_ACCEPTCONN), 0);
    char one = 1;
    // One byte is less than even a 16-bit int, so the value is refused before the option is looked
    // at.
    EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &one, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    // SO_ERROR can be read but not set.
    EXPECT_EQ(set_int(s, SOL_SOCKET, SO_ERROR, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
    SOCKET u = socket(AF_INET, SOCK_DGRAM, 0);
    // TCP_NODELAY has no meaning on a datagram socket and is refused by the socket's type.
    EXPECT_EQ(set_int(u, IPPROTO_TCP, TCP_NODELAY, 1), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
    EXPECT_EQ(get_int(u, SOL_SOCKET, SO_TYPE), SOCK_DGRAM);
    closesocket(u);
    closesocket(s);
}

TEST(WinSockOptions, DontLingerSwitchesLingeringWithTheTimeSetBefore) {
    Started ws;
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    auto lingering = [&] {
        // Starts from 9 and 9, so a call that succeeded without writing the structure would show
        // up.
        linger l{9, 9};
        int len = sizeof l;
        EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&l), &len), 0);
        return std::pair<int, int>(l.l_onoff, l.l_linger);
    };
    EXPECT_EQ(lingering(), (std::pair<int, int>(0, 0)));
    EXPECT_EQ(get_int(s, SOL_SOCKET, SO_DONTLINGER), 1);
    // A 16-bit caller's SO_DONTLINGER, value 0 in two bytes: lingering on,
    // with no time set before.
    ASSERT_EQ(set_int(s, SOL_SOCKET, SO_DONTLINGER16, 0, 2), 0);
    EXPECT_EQ(lingering(), (std::pair<int, int>(1, 0)));
    linger l{1, 7};
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&l), sizeof l), 0);
    ASSERT_EQ(set_int(s, SOL_SOCKET, SO_DONTLINGER, 1), 0);
    // Switching lingering off keeps the 7 seconds, and switching it on again below brings them
    // back.
    EXPECT_EQ(lingering(), (std::pair<int, int>(0, 7)));
    ASSERT_EQ(set_int(s, SOL_SOCKET, SO_DONTLINGER, 0), 0);
    EXPECT_EQ(lingering(), (std::pair<int, int>(1, 7)));
    closesocket(s);
}

TEST(WinSockOptions, LingerWithNoTimeResetsTheConnection) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    linger l{1, 0};
    ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&l), sizeof l), 0);
    ASSERT_EQ(closesocket(c), 0);
    char buf[4];
    // The peer's receive blocks until the reset arrives, so no delay is needed. An orderly close
    // would have returned 0 instead.
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), SOCKET_ERROR);  // and goes on saying so
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    closesocket(s);
}

// Fills the connection until the host takes no more (the peer reads
// nothing), so that data stays unsent.
void fill(SOCKET c) {
    // Non-blocking mode makes the last send fail instead of waiting for ever on a peer that does
    // not read. The socket is left in that mode, so a test that needs a blocking one must switch
    // it back.
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(c, FIONBIO, &on), 0);
    std::vector<char> chunk(65536, 'f');
    while (send(c, chunk.data(), static_cast<int>(chunk.size()), 0) != SOCKET_ERROR) {
    }
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST(WinSockOptions, LingeringCloseOfANonBlockingSocketWithUnsentDataWouldBlock) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    fill(c);
    linger l{1, 5};
    ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&l), sizeof l), 0);
    // With data unsent, a close that has to linger cannot finish at once, and a non-blocking
    // socket may not wait for it.
    EXPECT_EQ(closesocket(c), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    // Still a socket: it can be closed at once after all.
    l = linger{1, 0};
    ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&l), sizeof l), 0);
    EXPECT_EQ(closesocket(c), 0);
    closesocket(s);
}

TEST(WinSockOptions, LingeringCloseOfABlockingSocketWaitsUntilThePeerHasItAll) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    fill(c);
    u_long off = 0;
    // fill left the socket non-blocking, in which case the close would fail with WSAEWOULDBLOCK
    // rather than wait.
    ASSERT_EQ(ioctlsocket(c, FIONBIO, &off), 0);
    linger l{1, 30};
    ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&l), sizeof l), 0);
    size_t got = 0;
    bool orderly = false;
    std::thread reader([&] {
        // The delay lets the close begin while the data is still unsent, so that it really has to
        // wait for the reader.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<char> b(65536);
        for (;;) {
            int n = recv(s, b.data(), static_cast<int>(b.size()), 0);
            if (n <= 0) {
                // 0 means the peer closed in order after all its data; a negative result would
                // mean the connection broke.
                orderly = n == 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
    });
    EXPECT_EQ(closesocket(c), 0);
    // The join must come before got and orderly are read, as the thread writes both without a
    // lock.
    reader.join();
    EXPECT_TRUE(orderly);
    EXPECT_GT(got, 0u);
    closesocket(s);
}

TEST(WinSockOptions, ReceiveTimeOutEndsABlockingReceive) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    ASSERT_EQ(set_int(c, SOL_SOCKET, SO_RCVTIMEO, 100), 0);
    EXPECT_EQ(get_int(c, SOL_SOCKET, SO_RCVTIMEO), 100);
    auto start = std::chrono::steady_clock::now();
    char buf[4];
    // The peer sends nothing, so only the 100 ms limit can end this receive.
    EXPECT_EQ(recv(c, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    closesocket(c);
    closesocket(s);
}

TEST(WinSockOptions, IoctlsNonBlockingBytesWaitingAndTheMark) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    // Starts at 99, so the 0 expected below must have been written by the call.
    u_long n = 99;
    ASSERT_EQ(ioctlsocket(s, FIONREAD, &n), 0);
    EXPECT_EQ(n, 0u);
    ASSERT_EQ(send(c, "0123456789", 10, 0), 10);
    // Sent bytes may take a moment to reach the other end, so the count is asked for repeatedly
    // until it is 10.
    EXPECT_TRUE(eventually([&] { return ioctlsocket(s, FIONREAD, &n) == 0 && n == 10; }));
    u_long mark = 0;
    ASSERT_EQ(ioctlsocket(s, SIOCATMARK, &mark), 0);
    // No urgent data was sent, so the socket counts as being at the mark.
    EXPECT_EQ(mark, 1u);
    char buf[16];
    // Takes all ten bytes, so that the next receive finds nothing and must fail in non-blocking
    // mode.
    ASSERT_EQ(recv(s, buf, sizeof buf, 0), 10);
    u_long on = 1;
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    EXPECT_EQ(ioctlsocket(s, FIONBIO, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
    closesocket(c);
    closesocket(s);
}

}  // namespace
