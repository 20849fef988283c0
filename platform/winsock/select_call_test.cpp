/*
 * These tests run select over live loopback sockets and check what it leaves in the sets it is
 * given. One test walks a single read set through ready, idle, waiting and refused calls,
 * refilling it between steps because select overwrites it. The others cover a peer's close and the
 * 16-bit form of the sets.
 */
#include "winsock16.h"
#include "winsock_test_support.h"

#include <chrono>
#include <thread>

namespace {

using namespace winsock_test;
using winsock::fd_set;
using winsock::timeval;
using winsock::u_short;

TEST(WinSockSelect, SetsOfSeveralSocketsAreCutToTheReadyOnes) {
    Started ws;
    SOCKET c1, s1, c2, s2;
    connected_pair(c1, s1);
    connected_pair(c2, s2);
    u_short port = 0;
    SOCKET l = listener(port);
    ASSERT_EQ(send(c2, "x", 1, 0), 1);
    // c3 is connected but never accepted, so the listener keeps a waiting connection and counts as
    // readable.
    SOCKET c3 = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    ASSERT_EQ(connect(c3, as_addr(a), sizeof a), 0);

    fd_set r, w;
    FD_ZERO(&r);
    FD_ZERO(&w);
    for (SOCKET s : {s1, s2, l}) FD_SET(s, &r);
    FD_SET(s1, &r);  // once only
    EXPECT_EQ(r.fd_count, 3u);
    FD_SET(c1, &w);
    timeval t{5, 0};
    // s2 has data and l a waiting connection; c1 can send.
    ASSERT_EQ(select(0, &r, &w, nullptr, &t), 3);
    EXPECT_EQ(r.fd_count, 2u);
    EXPECT_FALSE(FD_ISSET(s1, &r));
    EXPECT_TRUE(FD_ISSET(s2, &r));
    EXPECT_TRUE(FD_ISSET(l, &r));
    EXPECT_TRUE(FD_ISSET(c1, &w));
    FD_CLR(s2, &r);
    EXPECT_EQ(r.fd_count, 1u);

    // Nothing ready: a time-out of 0 looks once, a short one waits it out.
    FD_ZERO(&r);
    FD_SET(s1, &r);
    timeval zero{0, 0};
    EXPECT_EQ(select(0, &r, nullptr, nullptr, &zero), 0);
    EXPECT_EQ(r.fd_count, 0u);
    // The call before found nothing ready and emptied the set, so s1 has to be put back or this
    // one would watch no socket.
    FD_SET(s1, &r);
    timeval brief{0, 50000};
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(select(0, &r, nullptr, nullptr, &brief), 0);
    // Only the lower bound is checked, as a busy machine may wake the thread later than 50 ms.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));

    // Without a time-out it waits until something comes.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        send(c1, "y", 1, 0);
    });
    FD_SET(s1, &r);
    EXPECT_EQ(select(0, &r, nullptr, nullptr, nullptr), 1);
    EXPECT_TRUE(FD_ISSET(s1, &r));
    later.join();

    timeval bad{-1, 0};
    EXPECT_EQ(select(0, &r, nullptr, nullptr, &bad), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // The number lies within the handle range but was not handed out here, so the lookup itself
    // has to fail.
    FD_SET(0x7FF0u, &r);
    EXPECT_EQ(select(0, &r, nullptr, nullptr, &zero), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    // The count claims one entry more than fd_array holds, so it must be refused before the array
    // is read.
    r.fd_count = FD_SETSIZE + 1;
    EXPECT_EQ(select(0, &r, nullptr, nullptr, &zero), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    for (SOCKET s : {c1, s1, c2, s2, c3, l}) closesocket(s);
}

TEST(WinSockSelect, TheReadSetShowsThePeersClose) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    closesocket(c);
    fd_set r;
    FD_ZERO(&r);
    FD_SET(s, &r);
    timeval t{5, 0};
    ASSERT_EQ(select(0, &r, nullptr, nullptr, &t), 1);
    char buf[4];
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), 0);
    closesocket(s);
}

TEST(WinSockSelect, SixteenBitSetsHoldSixteenBitHandles) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    ASSERT_EQ(send(c, "z", 1, 0), 1);
    winsock16::fd_set r;
    FD_ZERO(&r);
    FD_SET(static_cast<winsock16::SOCKET>(s), &r);
    FD_SET(static_cast<winsock16::SOCKET>(c), &r);
    EXPECT_EQ(r.fd_count, 2);
    static_assert(sizeof(r.fd_count) == 2 && sizeof(r.fd_array[0]) == 2);
    timeval t{5, 0};
    ASSERT_EQ(winsock16::select(0, &r, nullptr, nullptr, &t), 1);
    EXPECT_EQ(r.fd_count, 1);
    EXPECT_TRUE(FD_ISSET(static_cast<winsock16::SOCKET>(s), &r));
    char buf[4];
    EXPECT_EQ(winsock16::recv(static_cast<winsock16::SOCKET>(s), buf, sizeof buf, 0), 1);
    // 0xFFFF is above the last handle, 0x7FFF, so it can never name a socket.
    EXPECT_EQ(winsock16::closesocket(0xFFFF), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    closesocket(c);
    closesocket(s);
}

}  // namespace
