/*
 * Checks hosts file lookups by name and by address, their place in resolve_host, and the DNS
 * time-out setting. The fixture writes one table that mixes good lines with several kinds of bad
 * ones, and points the stack's setting at it. Tests that expect a failure also look at
 * kernel_error, because the return value alone does not tell an unknown host from a file that
 * cannot be opened.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kernel_calls.h"
#include "machine.h"
#include "net_test_peer.h"
#include "resolver.h"

using namespace nettest;

namespace {

class HostsFile : public ::testing::Test {
protected:
    HostsFile() {
        path = machine.dir() / "hosts";
        std::ofstream out(path);
        // The lines cover both line endings, a tab, an alias, a comment after names, a bad
        // address, an address without a name, and swapped fields. The 200 z's push "longname"
        // beyond the room for one line.
        out << "# the stack's host table\r\n"
            << "10.0.0.5\talpha alpha2 # comment alpha3\r\n"
            << "bogus beta\n"
            << "10.0.0.6\n"
            << "10.0.0.7 " << std::string(200, 'z') << " longname\n"
            << "longname 10.0.0.8\n"
            << "#0A000009 gamma\n"
            << "10.0.0.10 delta\n";
        // Closing writes the buffered text out before a lookup opens the file.
        out.close();
        EXPECT_TRUE(machine::set_setting("stack.hosts", path.string()));
    }
    NetMachine machine;
    std::filesystem::path path;
};

TEST_F(HostsFile, NamesOfALineResolveWithItsFirstNameAsCanonical) {
    char canon[64];
    EXPECT_EQ(hosts_lookup_name("alpha", canon, sizeof canon), ip("10.0.0.5"));
    EXPECT_STREQ(canon, "alpha");
    EXPECT_EQ(hosts_lookup_name("ALPHA2", canon, sizeof canon), ip("10.0.0.5"));
    EXPECT_STREQ(canon, "alpha");
    // delta is on the last line, so finding it shows that the bad lines before it do not end the
    // search.
    EXPECT_EQ(hosts_lookup_name("delta", canon, sizeof canon), ip("10.0.0.10"));
}

TEST_F(HostsFile, CommentsShortLinesBadAddressesAndOverlongLinesAreSkipped) {
    char canon[64];
    // "#0A000009 gamma" begins with the comment mark: a hex address cannot
    // stand first on a hosts line.
    const char* missing[] = {"alpha3", "beta", "longname", "comment", "gamma"};
    for (const char* name : missing) {
        SCOPED_TRACE(name);
        EXPECT_EQ(hosts_lookup_name(name, canon, sizeof canon), 0u);
        EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
    }
}

TEST_F(HostsFile, AddressGivesTheFirstName) {
    char name[64];
    EXPECT_EQ(hosts_lookup_address(ip("10.0.0.5"), name, sizeof name), 0);
    EXPECT_STREQ(name, "alpha");
    EXPECT_EQ(hosts_lookup_address(ip("10.9.9.9"), name, sizeof name), -1);
    EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
    EXPECT_EQ(address_to_name(0, name, sizeof name), -1);
    EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
}

TEST_F(HostsFile, UnopenableFileIs8AndResolveHostGoesOn) {
    // Replaces the path that the fixture's setting gave.
    set_hosts_file((machine.dir() / "nothere").c_str());
    char canon[64];
    EXPECT_EQ(hosts_lookup_name("alpha", canon, sizeof canon), 0u);
    EXPECT_EQ(kernel_error, KERR_CANT_OPEN_FILE);
    // No name servers either: DNS says so.
    EXPECT_EQ(resolve_host("alpha", canon, sizeof canon), 0u);
    // The error from the DNS step replaces the earlier one about the file.
    EXPECT_EQ(kernel_error, KERR_NO_SERVERS);
}

TEST_F(HostsFile, ResolveHostOrder) {
    char canon[64];
    EXPECT_EQ(resolve_host("", canon, sizeof canon), 0u);
    EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
    EXPECT_EQ(resolve_host("10.5", canon, sizeof canon), ip("0.0.10.5"));
    EXPECT_STREQ(canon, "10.5");
    EXPECT_EQ(resolve_host("alpha2", canon, sizeof canon), ip("10.0.0.5"));
    EXPECT_STREQ(canon, "alpha");
    EXPECT_EQ(resolver_addresses()[0], ip("10.0.0.5"));
}

TEST_F(HostsFile, DnsTimeoutSetting) {
    EXPECT_EQ(dns_timeout(), 5000);
    // The setter returns the previous value. 5 is raised to 10, 90000 is cut to 50000, and 0
    // changes nothing.
    EXPECT_EQ(set_dns_timeout(5), 5000);
    EXPECT_EQ(dns_timeout(), 10);
    EXPECT_EQ(set_dns_timeout(90000), 10);
    EXPECT_EQ(dns_timeout(), 50000);
    EXPECT_EQ(set_dns_timeout(0), 50000);
    EXPECT_EQ(dns_timeout(), 50000);
    // The resolver must forget its state before it takes up the new setting, which is in seconds:
    // 3 becomes 3000 ms.
    resolver_forget_for_tests();
    ASSERT_TRUE(machine::set_setting("stack.dns_timeout", "3"));
    EXPECT_EQ(dns_timeout(), 3000);
}

}  // namespace
