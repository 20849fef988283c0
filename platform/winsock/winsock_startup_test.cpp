/*
 * Checks start-up counting and version answers, both ways of making a start-up fail, and the name
 * and address calls.
 */
#include "winsock_startup.h"

#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace winsock;

TEST(WinSock, StartupIsCounted) {
    machine::TempMachine m;
    char name[256];
    EXPECT_EQ(winsock::gethostname(name, sizeof name), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
    WSADATA d{};
    // A refused start-up adds nothing to the count: the three successes below are matched by three
    // cleanups, and a fourth fails.
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 0), &d), WSAVERNOTSUPPORTED);
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
    EXPECT_EQ(d.wVersion, 0x0101);
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 0), &d), 0);
    EXPECT_EQ(d.wVersion, 0x0101);
    ASSERT_EQ(WSAStartup(MAKEWORD(255, 0), &d), 0);  // "the highest there is"
    EXPECT_EQ(d.wVersion, 0x0101);
    EXPECT_EQ(d.wHighVersion, 0x0101);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(winsock::gethostname(name, sizeof name), 0);  // one start-up still holds
    EXPECT_EQ(WSACleanup(), 0);
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(WinSock, StartupFailureSwitches) {
    machine::TempMachine m;
    WSADATA d{};
    set_startup_failure(WSASYSNOTREADY);
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &d), WSASYSNOTREADY);
    // A non-zero in-process switch wins over the setting, so it has to be cleared before the
    // setting can take effect.
    set_startup_failure(0);
    ASSERT_TRUE(machine::set_setting("winsock.startup_error", "10091"));
    EXPECT_EQ(WSAStartup(MAKEWORD(1, 1), &d), WSASYSNOTREADY);
    // Neither failed start-up was counted, so there is nothing to clean up.
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
}

TEST(WinSock, NamesAndAddresses) {
    machine::TempMachine m;
    ASSERT_TRUE(machine::set_setting("winsock.hostname", "pc1.example.test"));
    WSADATA d{};
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &d), 0);
    char name[256];
    ASSERT_EQ(winsock::gethostname(name, sizeof name), 0);
    EXPECT_STREQ(name, "pc1.example.test");
    // The 16-character name needs 17 bytes.
    EXPECT_EQ(winsock::gethostname(name, 5), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);

    hostent* h = winsock::gethostbyname("127.0.0.1");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->h_addrtype, AF_INET);
    EXPECT_EQ(h->h_length, 4);
    std::uint32_t a = 0;
    // The list holds char pointers to raw network-order bytes, so the address is copied out
    // instead of being read through a cast pointer.
    std::memcpy(&a, h->h_addr_list[0], 4);
    EXPECT_EQ(a, winsock::inet_addr("127.0.0.1"));
    EXPECT_EQ(winsock::gethostbyname("no-such-host.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);

    struct Case { const char* text; std::uint32_t value; };
    for (auto c : {Case{"10.1.2.3", 0x0302010Au}, Case{"10.258", 0x0201000Au}, Case{"1.2.3.4.5", INADDR_NONE},
                   Case{"", INADDR_NONE}, Case{"host", INADDR_NONE}}) {
        EXPECT_EQ(winsock::inet_addr(c.text), c.value) << c.text;
    }
    EXPECT_STREQ(winsock::inet_ntoa(in_addr{0x0302010Au}), "10.1.2.3");
    EXPECT_EQ(WSACleanup(), 0);
}

}  // namespace
