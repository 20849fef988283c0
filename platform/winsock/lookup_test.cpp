// Look-ups answer from the machine's own files: no test here asks a name
// server.
#include "winsock_faults.h"
#include "winsock_test_support.h"

#include <string>
#include <vector>

namespace {

using namespace winsock_test;
using winsock::fd_set;
using winsock::timeval;
using winsock::u_long;
using winsock::u_short;

// Copies the texts, so the result outlives the next look-up, which reuses the record. A null list
// gives an empty vector.
std::vector<std::string> names_of(char** list) {
    std::vector<std::string> out;
    for (; list && *list; ++list) out.emplace_back(*list);
    return out;
}

// Needs a record with at least one address. The list holds char pointers to the raw bytes, hence
// the copy into a u_long.
u_long first_address(const hostent* h) {
    u_long a = 0;
    std::memcpy(&a, h->h_addr_list[0], 4);
    return a;
}

TEST(WinSockLookups, HostsComeFromTheMachinesHostsFileFirst) {
    Started ws;
    // The same name stands on two lines with different addresses, and its alias on the first only,
    // to show that both lines end up in one record.
    ws.write_windows_file("HOSTS",
                          "127.0.0.1 localhost\n"
                          "10.20.30.40 news.example.test news\n"
                          "10.20.30.41 news.example.test\n");
    // Asks by alias and in capitals; the record must still carry the name as the file spells it.
    hostent* h = gethostbyname("NEWS");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "news.example.test");
    EXPECT_EQ(names_of(h->h_aliases), (std::vector<std::string>{"news"}));
    EXPECT_EQ(h->h_addrtype, AF_INET);
    EXPECT_EQ(h->h_length, 4);
    EXPECT_EQ(first_address(h), inet_addr("10.20.30.40"));
    h = gethostbyname("news.example.test");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(h->h_addr_list[1], nullptr);
    u_long second = 0;
    std::memcpy(&second, h->h_addr_list[1], 4);
    EXPECT_EQ(second, inet_addr("10.20.30.41"));
    // The list ends right after the name's two addresses, so localhost's has not slipped in.
    EXPECT_EQ(h->h_addr_list[2], nullptr);

    u_long a = inet_addr("10.20.30.40");
    h = gethostbyaddr(reinterpret_cast<char*>(&a), 4, AF_INET);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "news.example.test");
    // One byte short of an IPv4 address, so it is refused although its first bytes match an entry.
    EXPECT_EQ(gethostbyaddr(reinterpret_cast<char*>(&a), 3, AF_INET), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);

    // A dotted address answers for itself; names under "invalid" never exist.
    h = gethostbyname("10.9.8.7");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->h_name, "10.9.8.7");
    EXPECT_EQ(first_address(h), inet_addr("10.9.8.7"));
    EXPECT_EQ(gethostbyname("news.invalid"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_EQ(gethostbyname(nullptr), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
}

TEST(WinSockLookups, ServicesComeFromTheMachinesServicesFileAlone) {
    Started ws;
    EXPECT_EQ(getservbyname("nntp", "tcp"), nullptr);  // no services file
    EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
    ws.write_windows_file("SERVICES", "nntp 119/tcp readnews\nsmtp 25/tcp mail\ndomain 53/udp\n");
    // Found by alias, yet s_name below must be the service's main name.
    servent* s = getservbyname("readnews", "tcp");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->s_name, "nntp");
    EXPECT_EQ(ntohs(static_cast<u_short>(s->s_port)), 119);
    EXPECT_STREQ(s->s_proto, "tcp");
    // Without a protocol the name alone decides, and s_proto has to come from the file's entry.
    s = getservbyname("domain", nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->s_proto, "udp");
    // The name is in the file, but only for udp, so a protocol that is given has to match.
    EXPECT_EQ(getservbyname("domain", "tcp"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANO_DATA);
    EXPECT_EQ(getservbyname("printer", "tcp"), nullptr);  // the host's own file does not count
}

TEST(WinSockLookups, FaultSwitchesFailLookUpsWithTheirNumber) {
    Started ws;
    ws.write_windows_file("HOSTS", "10.1.1.1 known\n");
    ws.write_windows_file("SERVICES", "nntp 119/tcp\n");
    // "known" is in the hosts file, so the failure below shows that the fault is checked before
    // the file is read.
    set_host_lookup_failure(WSATRY_AGAIN);
    EXPECT_EQ(gethostbyname("known"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSATRY_AGAIN);
    // The host fault must leave service look-ups alone; the two have separate switches.
    EXPECT_NE(getservbyname("nntp", "tcp"), nullptr);
    set_host_lookup_failure(0);
    EXPECT_NE(gethostbyname("known"), nullptr);
    // This switch is set as text through the machine's settings, and the number in it must come
    // out as the last error.
    ASSERT_TRUE(machine::set_setting("winsock.service_lookup_error", "11003"));
    EXPECT_EQ(getservbyname("nntp", "tcp"), nullptr);
    EXPECT_EQ(WSAGetLastError(), WSANO_RECOVERY);
    // Zero turns the fault off again, and the same look-up must then succeed without a new
    // start-up.
    ASSERT_TRUE(machine::set_setting("winsock.service_lookup_error", "0"));
    EXPECT_NE(getservbyname("nntp", "tcp"), nullptr);
}

}  // namespace
