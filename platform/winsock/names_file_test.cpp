/*
 * Checks the look-ups against small texts held in memory, so no file of the machine is read. One
 * shared hosts text mixes good lines with ones that must be skipped, and the services test walks a
 * table of queries. The last test builds lines just over and just at the limit on names.
 */
#include "names_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace winsock;

constexpr std::uint32_t addr(unsigned a, unsigned b, unsigned c, unsigned d) { return a | b << 8 | c << 16 | d << 24; }

// Line ends are mixed on purpose, CRLF and bare LF. The last line stays under 1024 bytes, so it is
// the 300-byte field, over the limit of 255, that gets it skipped.
const std::string kHosts =
    "# The machine's hosts\r\n"
    "127.0.0.1       localhost loopback\r\n"
    "10.1.2.3\tnews.example.test  news   # the news server\n"
    "10.1.2.4 news.example.test\n"
    "10.1.2.3 again.example.test\n"
    "bogus    broken.example.test\n"
    "10.9.9.9\n"
    "   \n"
    "10.7.7.7 " + std::string(300, 'n') + " long.example.test\n";

TEST(WinSockHostsFile, NamesMatchWithoutRegardToCaseAndGatherTheirAddresses) {
    // Only one line carries the alias "news", so one address comes back, although the full name
    // stands on two lines.
    auto e = find_host_by_name(kHosts, "NEWS");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "news.example.test");
    EXPECT_EQ(e->aliases, (std::vector<std::string>{"news"}));
    EXPECT_EQ(e->addresses, (std::vector<std::uint32_t>{addr(10, 1, 2, 3)}));
    auto n = find_host_by_name(kHosts, "news.example.test");
    ASSERT_TRUE(n);
    // Addresses come in file order, gathered from both lines that bear the name.
    EXPECT_EQ(n->addresses, (std::vector<std::uint32_t>{addr(10, 1, 2, 3), addr(10, 1, 2, 4)}));
    EXPECT_FALSE(find_host_by_name(kHosts, "broken.example.test"));  // no address
    EXPECT_FALSE(find_host_by_name(kHosts, "long.example.test"));    // a field too long: the line is skipped
    EXPECT_FALSE(find_host_by_name(kHosts, "the"));                   // comments are no names
    EXPECT_FALSE(find_host_by_name("", "localhost"));
}

TEST(WinSockHostsFile, AnAddressGivesItsFirstLine) {
    auto e = find_host_by_address(kHosts, addr(10, 1, 2, 3));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->name, "news.example.test");
    EXPECT_FALSE(find_host_by_address(kHosts, addr(10, 9, 9, 9)));  // a line with no name
    EXPECT_FALSE(find_host_by_address(kHosts, addr(10, 0, 0, 1)));
}

// The domain lines differ only in protocol, so an empty protocol must give the first of them, udp.
// The last three lines each break the port field in another way: out of range, no digits, no
// protocol.
TEST(WinSockServicesFile, NameOrAliasWithTheProtocolOrAny) {
    const std::string text =
        "nntp    119/tcp    readnews untp  # USENET\n"
        "domain  53/udp\n"
        "domain  53/tcp\n"
        "printer 515/tcp spooler\n"
        "bad     70000/tcp\n"
        "nodigit x/tcp\n"
        "noproto 12/\n";
    struct Case {
        const char* name;
        const char* protocol;
        int port;  // -1: not found
        const char* found_protocol;
    } cases[] = {
        {"nntp", "tcp", 119, "tcp"},     {"UNTP", "TCP", 119, "tcp"}, {"nntp", "udp", -1, ""},
        {"domain", "", 53, "udp"},       {"domain", "tcp", 53, "tcp"}, {"spooler", "tcp", 515, "tcp"},
        {"bad", "", -1, ""},             {"nodigit", "", -1, ""},      {"noproto", "", -1, ""},
        {"smtp", "tcp", -1, ""},
    };
    for (const Case& c : cases) {
        auto e = find_service(text, c.name, c.protocol);
        if (c.port < 0) {
            EXPECT_FALSE(e) << c.name;
            continue;
        }
        // ASSERT leaves the test here, since the lines below would dereference an empty optional.
        ASSERT_TRUE(e) << c.name;
        EXPECT_EQ(e->port, c.port) << c.name;
        EXPECT_EQ(e->protocol, c.found_protocol) << c.name;
    }
    auto p = find_service(text, "spooler", "tcp");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "printer");
    EXPECT_EQ(p->aliases, (std::vector<std::string>{"spooler"}));
}

TEST(WinSockNamesFiles, ALineWithMoreNamesThanARecordHoldsIsSkipped) {
    std::string many = "10.0.0.1";
    // Adds n0 to n36, 37 names; with the address that makes 38 fields, one too many, so even the
    // first name is not found.
    for (size_t i = 0; i <= kMaxAliases + 1; ++i) many += " n" + std::to_string(i);
    EXPECT_FALSE(find_host_by_name(many, "n0"));
    std::string fits = "10.0.0.1";
    // Adds n0 to n35, 36 names: one becomes the name and the other 35 the aliases, exactly the
    // limit.
    for (size_t i = 0; i <= kMaxAliases; ++i) fits += " n" + std::to_string(i);
    auto e = find_host_by_name(fits, "n0");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->aliases.size(), kMaxAliases);
}

}  // namespace
