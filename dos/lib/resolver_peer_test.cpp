// The resolver against dnsmasq on its own loopback address, and against a
// hand-made responder for the answers no real server gives.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "child_process.h"
#include "kernel_calls.h"
#include "machine.h"
#include "net_test_peer.h"
#include "resolver.h"

using namespace nettest;

namespace {

// One dnsmasq on address:53 serving the hosts given, logging its queries.
class Dnsmasq {
public:
    // The hosts file and the log carry the address in their names, so instances on different
    // addresses can share one directory. started() is true only if the process came up and also
    // answered the probe.
    Dnsmasq(const std::filesystem::path& dir, const char* address, const std::string& hosts)
        : address_(address), log_(dir / (std::string("dnsmasq-") + address + ".log")) {
        const auto hosts_file = dir / (std::string("dnsmasq-") + address + ".hosts");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the server starts.
        std::ofstream(hosts_file) << hosts;
        std::string why;
        // --no-hosts and --no-resolv keep the machine's own hosts and servers out, so the answers
        // come from the given text alone. --bind-interfaces ties the server to its one address,
        // leaving port 53 free on the others. queries() depends on --log-queries and the log path.
        started_ = child_.start({"/usr/sbin/dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--port=53",
                                 std::string("--listen-address=") + address, "--bind-interfaces", "--no-resolv",
                                 "--no-hosts", "--addn-hosts=" + hosts_file.string(), "--log-queries",
                                 "--log-facility=" + log_.string(), "--pid-file=", "--user=root"},
                                why);
        if (started_) started_ = wait_ready();
    }
    ~Dnsmasq() { child_.stop(); }
    bool started() const { return started_; }
    // The names it was asked for, in order ("query[A] name" lines).
    std::vector<std::string> queries() const {
        std::ifstream in(log_);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            auto at = line.find("query[");
            if (at == std::string::npos) continue;
            // A line with "query[A] alpha.d1 from ..." yields "query[A] alpha.d1"; the words after
            // the name are ignored.
            std::istringstream words(line.substr(at));
            std::string kind, name;
            words >> kind >> name;
            // The readiness probe is logged as well and must not show up in the counts the tests
            // compare.
            if (name != "ready.probe") out.push_back(kind + " " + name);
        }
        return out;
    }

private:
    // Ready once it answers a probe (bounded: 5 s).
    bool wait_ready() {
        int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(53);
        ::inet_pton(AF_INET, address_.c_str(), &sa.sin_addr);
        // The name spelled out here is the one queries() filters out, so the two must change
        // together.
        const uint8_t probe[] = {0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 5, 'r', 'e', 'a', 'd', 'y',
                                 5, 'p', 'r', 'o', 'b', 'e', 0, 0, 1, 0, 1};
        bool ok = false;
        // The probe is sent anew on each turn because a datagram that arrives before the server
        // listens is lost. 50 waits of 100 ms make the 5 s.
        for (int i = 0; i < 50 && !ok; ++i) {
            ::sendto(fd, probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                uint8_t buf[512];
                // Any reply will do, whatever it says: it shows that the server is reading its
                // port.
                ok = ::recv(fd, buf, sizeof buf, 0) > 0;
            }
        }
        ::close(fd);
        return ok;
    }
    std::string address_;
    std::filesystem::path log_;
    testservers::ChildProcess child_;
    bool started_ = false;
};

// GoogleTest builds a new fixture for each test. A Dnsmasq declared in a test body is destroyed
// before the fixture, so the server stops while machine still exists.
class ResolverPeer : public ::testing::Test {
protected:
    NetMachine machine;
    char canon[128] = {};
};

TEST_F(ResolverPeer, SearchDomainsInOrderAndTheAskedNameBecomesAnAlias) {
    Dnsmasq dns(machine.dir(), "127.0.0.54", "10.1.1.1 alpha.d2\n");
    ASSERT_TRUE(dns.started());
    ASSERT_TRUE(machine::set_setting("stack.nameservers", "127.0.0.54"));
    ASSERT_TRUE(machine::set_setting("stack.domain", "d1"));
    ASSERT_TRUE(machine::set_setting("stack.search", "d2 d3"));
    EXPECT_EQ(resolve_host("alpha", canon, sizeof canon), ip("10.1.1.1"));
    EXPECT_STREQ(canon, "alpha.d2");
    ASSERT_NE(resolver_result()[0], nullptr);
    EXPECT_STREQ(resolver_result()[0], "alpha");
    EXPECT_EQ(resolver_result()[1], nullptr);
    // d1 fails and d2 answers, so d3 is never asked. The exact list also shows that the bare
    // "alpha" was not sent.
    EXPECT_EQ(dns.queries(), (std::vector<std::string>{"query[A] alpha.d1", "query[A] alpha.d2"}));

    // A name with a dot is asked as it stands.
    EXPECT_EQ(dns_lookup("alpha.d2", canon, sizeof canon), ip("10.1.1.1"));
    // The canonical name equals the asked one, so no alias is recorded.
    EXPECT_EQ(resolver_result()[0], nullptr);
    EXPECT_EQ(dns_lookup("nothere.d9", canon, sizeof canon), 0u);
    EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
    EXPECT_EQ(dns.queries().back(), "query[A] nothere.d9");
    // Found, found again and not found: all three look-ups must have given their descriptors back.
    EXPECT_EQ(stack::open_descriptors(), 0);
}

TEST_F(ResolverPeer, ReverseLookupAskedAsPtr) {
    Dnsmasq dns(machine.dir(), "127.0.0.55", "10.1.1.1 alpha.d2\n");
    ASSERT_TRUE(dns.started());
    ASSERT_TRUE(machine::set_setting("stack.nameservers", "127.0.0.55"));
    char name[64];
    // Goes through address_to_name, so the hosts file is searched first and must miss before the
    // PTR question is sent.
    ASSERT_EQ(address_to_name(ip("10.1.1.1"), name, sizeof name), 0);
    EXPECT_STREQ(name, "alpha.d2");
    EXPECT_EQ(kernel_error, 0);
    EXPECT_EQ(dns.queries(), (std::vector<std::string>{"query[PTR] 1.1.1.10.IN-ADDR.ARPA"}));
    // Calls the DNS step directly; the server knows no such address, and the error must be the
    // general one.
    EXPECT_EQ(dns_reverse_lookup(ip("10.9.9.9"), name, sizeof name), -1);
    EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
}

TEST_F(ResolverPeer, AnsweringServerMovesAheadOfASilentOne) {
    Dnsmasq dns(machine.dir(), "127.0.0.56", "10.1.1.1 alpha.d2\n");
    ASSERT_TRUE(dns.started());
    // 127.0.0.57 has no server: its port answers with ICMP unreachable.
    ASSERT_TRUE(machine::set_setting("stack.nameservers", "127.0.0.57 127.0.0.56"));
    EXPECT_EQ(dns_lookup("alpha.d2", canon, sizeof canon), ip("10.1.1.1"));
    ASSERT_EQ(name_servers().size(), 2u);
    // One step forward from second place is already the front, so a single answer is enough to
    // swap the two.
    EXPECT_EQ(name_servers()[0], ip("127.0.0.56"));
    EXPECT_EQ(name_servers()[1], ip("127.0.0.57"));
    EXPECT_EQ(dns_lookup("alpha.d2", canon, sizeof canon), ip("10.1.1.1"));
    EXPECT_EQ(name_servers()[0], ip("127.0.0.56"));
    // One query for each look-up. The second went straight to the server now in front.
    EXPECT_EQ(dns.queries().size(), 2u);
}

TEST_F(ResolverPeer, AnswerOnTheOwnNetworkIsPreferred) {
    Dnsmasq dns(machine.dir(), "127.0.0.58", "10.1.1.9 multi.test\n192.168.5.7 multi.test\n");
    ASSERT_TRUE(dns.started());
    ASSERT_TRUE(machine::set_setting("stack.nameservers", "127.0.0.58"));
    ASSERT_TRUE(machine::set_setting("stack.netmask", "255.255.255.0"));
    // Both answers come from one name, and the machine's address changes sides between the cases.
    // A resolver that just took the first answer would fail one of them if the order stayed the
    // same.
    const struct { const char* own; const char* expected; } cases[] = {
        {"192.168.5.9", "192.168.5.7"}, {"10.1.1.200", "10.1.1.9"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.own);
        // The resolver keeps what it has loaded, so it must forget before a changed address can
        // count.
        resolver_forget_for_tests();
        ASSERT_TRUE(machine::set_setting("stack.address", k.own));
        EXPECT_EQ(dns_lookup("multi.test", canon, sizeof canon), ip(k.expected));
        // Exactly two addresses are expected: the third place is the zero after the last.
        EXPECT_EQ(resolver_addresses()[2], 0u);
        EXPECT_NE(resolver_addresses()[1], 0u);
    }
}

TEST_F(ResolverPeer, NoNameServersConfigured) {
    EXPECT_EQ(dns_lookup("alpha", canon, sizeof canon), 0u);
    // A missing configuration is reported apart from a host that no server knows.
    EXPECT_EQ(kernel_error, KERR_NO_SERVERS);
}

// Answers built by hand for the faults a real server does not produce.
Bytes question_of(const Bytes& query) { return Bytes(query.begin() + 12, query.end()); }

// Builds a reply around the query's own question, because a reply must repeat it to count. id and
// ancount are left to the caller so that a case can get them wrong.
Bytes answer(const Bytes& query, uint16_t id, uint16_t ancount, const Bytes& records) {
    Bytes r;
    put16(r, id);
    put16(r, 0x8180);
    put16(r, 1);
    put16(r, ancount);
    put16(r, 0);
    put16(r, 0);
    Bytes q = question_of(query);
    r.insert(r.end(), q.begin(), q.end());
    r.insert(r.end(), records.begin(), records.end());
    return r;
}

// owner is written as a compressed name (RFC 1035 4.1.4): 0xC00C points to offset 12, where the
// question's name starts behind the 12-byte header.
Bytes a_record(uint16_t owner, uint32_t address_be) {
    Bytes b;
    put16(b, owner);
    put16(b, 1);
    put16(b, 1);
    put32(b, 60);
    put16(b, 4);
    put32(b, address_be);
    return b;
}

uint16_t id_of(const Bytes& q) { return uint16_t((q[0] << 8) | q[1]); }

// The first case is the control: it shows that the hand-built reply is accepted when nothing is
// wrong with it. The failing ones expect KERR_HOST_UNKNOWN because dns_lookup puts that in place
// of the error of the single query.
TEST_F(ResolverPeer, HandMadeFaultsAreNoAnswer) {
    const struct {
        const char* name;
        std::function<std::vector<Bytes>(const Bytes&)> reply;
        uint32_t result;
        int16_t error;
    } cases[] = {
        {"good", [](const Bytes& q) { return std::vector<Bytes>{answer(q, id_of(q), 1, a_record(0xC00C, 0x0A000001))}; },
         ip("10.0.0.1"), 0},
        {"pointer loop", [](const Bytes& q) {
             // The owner name points to its own position. For a 28-byte query at is 28 and the
             // pointer 0xC01C, so following it leads back to itself forever unless the decoder
             // stops.
             uint16_t at = uint16_t(q.size());  // the record starts right after the question
             return std::vector<Bytes>{answer(q, id_of(q), 1, a_record(uint16_t(0xC000 | at), 0x0A000001))};
         }, 0, KERR_HOST_UNKNOWN},
        {"truncated answer", [](const Bytes& q) {
             Bytes r = answer(q, id_of(q), 1, a_record(0xC00C, 0x0A000001));
             // The record ends with its four address bytes, so one of them is left while the
             // stated length still says 4.
             r.resize(r.size() - 3);
             return std::vector<Bytes>{r};
         }, 0, KERR_HOST_UNKNOWN},
        {"wrong id only", [](const Bytes& q) { return std::vector<Bytes>{answer(q, uint16_t(id_of(q) + 1), 1, a_record(0xC00C, 0x0A000001))}; },
         0, KERR_HOST_UNKNOWN},
        {"wrong id then ours", [](const Bytes& q) {
             return std::vector<Bytes>{answer(q, uint16_t(id_of(q) + 1), 1, a_record(0xC00C, 0x0A000009)),
                                       answer(q, id_of(q), 1, a_record(0xC00C, 0x0A000001))};
         }, ip("10.0.0.1"), 0},
        {"no response bit", [](const Bytes& q) {
             Bytes r = answer(q, id_of(q), 1, a_record(0xC00C, 0x0A000001));
             // Clears only the top bit of the byte, 0x81 becoming 0x01; everything else still
             // matches the query.
             r[2] &= 0x7F;
             return std::vector<Bytes>{r};
         }, 0, KERR_HOST_UNKNOWN},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Must come before set_dns_timeout below, since forgetting also resets the timeout. It
        // also drops the server list, so the setting is read again for each case.
        resolver_forget_for_tests();
        UdpPeer peer("127.0.0.59", 53, [&](const Bytes& q, int) { return k.reply(q); });
        ASSERT_TRUE(peer.bound());
        ASSERT_TRUE(machine::set_setting("stack.nameservers", "127.0.0.59"));
        // Long enough for a loaded machine to answer; only the replies that
        // are no answer of ours wait it out.
        set_dns_timeout(2000);
        EXPECT_EQ(dns_lookup("fault.test", canon, sizeof canon), k.result);
        EXPECT_EQ(kernel_error, k.error);
        // The dotted name brings in no search domains and there is one server, so a second
        // datagram would mean the resolver had repeated its question.
        EXPECT_EQ(peer.received(), 1);
    }
}

}  // namespace
