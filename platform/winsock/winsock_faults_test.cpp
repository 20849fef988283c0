/*
 * Arms send, receive and start-up failures, then checks that the intended call fails with the
 * armed number and that the calls after it work again.
 */
#include "winsock_faults.h"
#include "winsock_test_support.h"


namespace {

using namespace winsock_test;

TEST(WinSockFaults, TheNthSendOrReceiveFailsAndLeavesTheSocketAsItWas) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    fail_send(2, WSAECONNRESET);
    EXPECT_EQ(send(c, "a", 1, 0), 1);
    EXPECT_EQ(send(c, "b", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    // The failed send passed nothing to the peer and the switch disarmed itself, so this one
    // succeeds and the peer reads 'a', then 'c'.
    EXPECT_EQ(send(c, "c", 1, 0), 1);
    fail_recv(1, WSAENETRESET);
    char buf[4];
    EXPECT_EQ(recv(s, buf, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENETRESET);
    ASSERT_EQ(recv(s, buf, 1, 0), 1);
    EXPECT_EQ(buf[0], 'a');
    ASSERT_EQ(recv(s, buf, 1, 0), 1);
    EXPECT_EQ(buf[0], 'c');
    closesocket(c);
    closesocket(s);
}

TEST(WinSockFaults, TheMachineSettingArmsTheNthSendFromTheNextOne) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    EXPECT_EQ(send(c, "a", 1, 0), 1);
    // Counting starts at the first send after this write: 'a' is not counted, 'b' is 1 and 'c' is
    // 2.
    ASSERT_TRUE(machine::set_setting("winsock.fail_send", "2 10053"));
    EXPECT_EQ(send(c, "b", 1, 0), 1);
    EXPECT_EQ(send(c, "c", 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNABORTED);
    EXPECT_EQ(send(c, "d", 1, 0), 1);
    closesocket(c);
    closesocket(s);
}

TEST(WinSockFaults, StartUpFailsWithTheSwitchedNumber) {
    machine::TempMachine m;
    WSADATA d{};
    set_startup_failure(WSAVERNOTSUPPORTED);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &d), WSAVERNOTSUPPORTED);
    // Unlike the counted switches, this one holds until it is set to 0.
    set_startup_failure(0);
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
    EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
