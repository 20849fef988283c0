/*
 * Builds DNS messages byte by byte and checks the name coder and the reply reader against them.
 * reply_head writes the header and the question, the tests append records with add_a or by hand,
 * and parse hands the bytes over with the id, name and type that count as asked. Addresses come
 * back through resolver_addresses() and the error through kernel_error, both shared state outside
 * the call, so they have to be read before the next parse.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kernel_calls.h"
#include "net_test_peer.h"
#include "resolver.h"

using namespace nettest;

namespace {

Bytes name_bytes(const char* name) {
    uint8_t buf[300];
    // The encoder returns 0 for a name it refuses, which gives an empty vector here.
    size_t n = dns_encode_name(name, buf);
    return Bytes(buf, buf + n);
}

// A reply header and question for name/type 1 or 12.
Bytes reply_head(uint16_t id, const char* name, uint16_t type, uint16_t ancount, uint16_t flags = 0x8180) {
    Bytes b;
    put16(b, id);
    // The default 0x8180 has the response bit 0x8000 set; a test that passes 0x0100 makes the same
    // message a query.
    put16(b, flags);
    put16(b, 1);
    put16(b, ancount);
    put16(b, 0);
    put16(b, 0);
    Bytes n = name_bytes(name);
    b.insert(b.end(), n.begin(), n.end());
    put16(b, type);
    put16(b, 1);
    return b;
}

// The owner 0xC00C is a compression pointer to offset 12, the first byte after the fixed header,
// where reply_head puts the question's name. rdlength is only what the record announces: four
// address bytes follow whatever it says.
void add_a(Bytes& b, const char* dotted, uint16_t rdlength = 4) {
    put16(b, 0xC00C);  // owner: the question's name
    put16(b, 1);
    put16(b, 1);
    put32(b, 60);
    put16(b, rdlength);
    uint32_t a = ip(dotted);
    // ip() holds the address in memory order, so its bytes are copied as they lie, without a swap.
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&a);
    b.insert(b.end(), p, p + 4);
}

int parse(const Bytes& reply, uint16_t id, const char* name, int type, char* out, size_t size) {
    DnsAsked asked{id, name, type};
    return dns_parse_answer(reply, asked, out, size);
}

}  // namespace

TEST(DnsName, EncodeAndDecode) {
    Bytes n = name_bytes("www.example.test");
    // Each label costs its length plus one: 4 + 8 + 5, and 1 for the closing zero.
    ASSERT_EQ(n.size(), 18u);
    EXPECT_EQ(n[0], 3);
    EXPECT_EQ(n.back(), 0);
    char out[64];
    EXPECT_EQ(dns_decode_name(n, 0, out, sizeof out), 18u);
    EXPECT_STREQ(out, "www.example.test");
    uint8_t small[5];
    // This name needs 1 + 6 + 1 = 8 bytes, and the buffer has 5.
    EXPECT_EQ(dns_encode_name("abcdef", small), 0u);
    uint8_t buf[300];
    EXPECT_EQ(dns_encode_name("a..b", buf), 0u);
    // A label holds at most 63 bytes, because the two top bits of the length byte mark a pointer.
    EXPECT_EQ(dns_encode_name(std::string(64, 'x').c_str(), buf), 0u);
}

TEST(DnsName, PointerAboveOffset255DecodesAndCountsTwoBytesInPlace) {
    Bytes msg(300, 0);
    Bytes target = name_bytes("far.example");
    std::copy(target.begin(), target.end(), msg.begin() + 280);
    msg.resize(280 + target.size());
    msg.push_back(3);
    msg.push_back('w');
    msg.push_back('w');
    msg.push_back('w');
    // 280 is 0x118, so the pointer is the bytes 0xC1 0x18. A decoder that dropped the low six bits
    // of the first byte would land on offset 24, among the zeros.
    msg.push_back(0xC0 | (280 >> 8));
    msg.push_back(280 & 0xFF);
    char out[64];
    // In place the name takes 1 + 3 bytes for www and 2 for the pointer; the bytes at the target
    // don't count.
    EXPECT_EQ(dns_decode_name(msg, 280 + target.size(), out, sizeof out), 6u);
    EXPECT_STREQ(out, "www.far.example");
}

TEST(DnsName, BrokenNamesFail) {
    char out[300];
    const Bytes loop = {0xC0, 0x00};
    EXPECT_EQ(dns_decode_name(loop, 0, out, sizeof out), 0u);
    // The pointer at 0 leads to 2 and the one at 2 leads back to 0.
    const Bytes two_loop = {0xC0, 0x02, 0xC0, 0x00};
    EXPECT_EQ(dns_decode_name(two_loop, 0, out, sizeof out), 0u);
    const Bytes past_end = {5, 'a', 'b'};
    EXPECT_EQ(dns_decode_name(past_end, 0, out, sizeof out), 0u);
    // The target is offset 64 of a two-byte message.
    const Bytes pointer_out = {0xC0, 0x40};
    EXPECT_EQ(dns_decode_name(pointer_out, 0, out, sizeof out), 0u);
    // The label is whole, but the message ends where the next length byte belongs.
    const Bytes no_end = {1, 'a'};
    EXPECT_EQ(dns_decode_name(no_end, 0, out, sizeof out), 0u);
    // Labels that point back to themselves after text: the name would grow
    // forever; the hop limit or the 255-byte cap stops it.
    Bytes grow = {63};
    grow.insert(grow.end(), 63, 'x');
    grow.push_back(0xC0);
    grow.push_back(0x00);
    // Each lap adds a dot and 63 bytes, 63, 127, 191, 255, so the fifth would need 319 and is
    // refused at the latest.
    EXPECT_EQ(dns_decode_name(grow, 0, out, sizeof out), 0u);
}

TEST(DnsAnswer, AddressesAndCanonicalName) {
    Bytes r = reply_head(7, "alpha.test", 1, 3);
    // CNAME alpha.test -> real.test, then two A records.
    put16(r, 0xC00C);
    put16(r, 5);
    put16(r, 1);
    put32(r, 60);
    Bytes target = name_bytes("real.test");
    put16(r, uint16_t(target.size()));
    r.insert(r.end(), target.begin(), target.end());
    add_a(r, "10.1.1.1");
    add_a(r, "192.168.5.7");
    char out[64] = {};
    ASSERT_EQ(parse(r, 7, "alpha.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_OK);
    EXPECT_STREQ(out, "real.test");
    EXPECT_EQ(resolver_addresses()[0], ip("10.1.1.1"));
    EXPECT_EQ(resolver_addresses()[1], ip("192.168.5.7"));
    // A zero entry marks the end of the list.
    EXPECT_EQ(resolver_addresses()[2], 0u);
    // Cut to the caller's buffer.
    char small[5];
    // The question says alpha.test, so this also shows that case and a final dot don't matter.
    // Five bytes hold four letters and the NUL.
    ASSERT_EQ(parse(r, 7, "ALPHA.test.", DNS_TYPE_A, small, sizeof small), DNS_PARSE_OK);
    EXPECT_STREQ(small, "real");
}

TEST(DnsAnswer, OnlyAReplyToOurQuestionCounts) {
    Bytes good = reply_head(9, "a.test", 1, 1);
    add_a(good, "10.0.0.9");
    char out[64];
    EXPECT_EQ(parse(good, 9, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_OK);
    // From here each call differs from the accepted one in a single point: the id, the name, the
    // type, the response bit, then the length.
    EXPECT_EQ(parse(good, 8, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_NOT_OURS);
    EXPECT_EQ(parse(good, 9, "b.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_NOT_OURS);
    EXPECT_EQ(parse(good, 9, "a.test", DNS_TYPE_PTR, out, sizeof out), DNS_PARSE_NOT_OURS);
    Bytes query = reply_head(9, "a.test", 1, 1, 0x0100);
    add_a(query, "10.0.0.9");
    EXPECT_EQ(parse(query, 9, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_NOT_OURS);
    // Eleven bytes are one short of the fixed header, so its last count can't be fetched.
    EXPECT_EQ(parse(Bytes(good.begin(), good.begin() + 11), 9, "a.test", DNS_TYPE_A, out, sizeof out),
              DNS_PARSE_NOT_OURS);
    EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
}

TEST(DnsAnswer, RecordsAreCheckedAgainstTheBytesReceived) {
    char out[64];
    // Truncated: the announced A record is cut inside its address.
    Bytes cut = reply_head(1, "a.test", 1, 1);
    add_a(cut, "10.0.0.1");
    // The record still announces 4 bytes of data while 2 are left.
    cut.resize(cut.size() - 2);
    EXPECT_EQ(parse(cut, 1, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_EMPTY);
    // An A record whose RDLENGTH is not 4.
    Bytes odd = reply_head(1, "a.test", 1, 1);
    add_a(odd, "10.0.0.1", 6);
    // Two more bytes make the announced 6 really present, so the refusal comes from the length
    // check and not from the end of the message.
    odd.push_back(0);
    odd.push_back(0);
    EXPECT_EQ(parse(odd, 1, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_EMPTY);
    // The answer count promises two; one complete record still counts.
    Bytes short_count = reply_head(1, "a.test", 1, 2);
    add_a(short_count, "10.0.0.2");
    EXPECT_EQ(parse(short_count, 1, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_OK);
    EXPECT_EQ(resolver_addresses()[0], ip("10.0.0.2"));
    // A CNAME only: no address of the kind asked, no success.
    Bytes cname_only = reply_head(1, "a.test", 1, 1);
    put16(cname_only, 0xC00C);
    put16(cname_only, 5);
    put16(cname_only, 1);
    put32(cname_only, 1);
    put16(cname_only, 2);
    put16(cname_only, 0xC00C);
    // The CNAME's target does get copied to out, but with no address taken the result is still
    // empty.
    EXPECT_EQ(parse(cname_only, 1, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_EMPTY);
    // No answers at all.
    EXPECT_EQ(parse(reply_head(1, "a.test", 1, 0), 1, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_EMPTY);
    EXPECT_EQ(kernel_error, KERR_HOST_UNKNOWN);
}

TEST(DnsAnswer, PointerLoopInARecordIsNoSuccess) {
    Bytes r = reply_head(3, "a.test", 1, 1);
    // The header is 12 bytes, the name 8 and type with class 4, so the record starts at 24 and its
    // pointer is 0xC018. The rest of the record is sound, which leaves the owner as the only
    // reason to stop.
    const size_t at = r.size();
    put16(r, uint16_t(0xC000 | at));  // owner name points at itself
    put16(r, 1);
    put16(r, 1);
    put32(r, 1);
    put16(r, 4);
    put32(r, 0x0A000001);
    char out[64];
    EXPECT_EQ(parse(r, 3, "a.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_EMPTY);
}

TEST(DnsAnswer, PtrGivesTheName) {
    // The question is in capitals and the name asked below is not; the two must still match.
    Bytes r = reply_head(4, "1.0.0.10.IN-ADDR.ARPA", 12, 1);
    put16(r, 0xC00C);
    put16(r, 12);
    put16(r, 1);
    put32(r, 1);
    Bytes n = name_bytes("host.test");
    put16(r, uint16_t(n.size()));
    r.insert(r.end(), n.begin(), n.end());
    char out[64];
    ASSERT_EQ(parse(r, 4, "1.0.0.10.in-addr.arpa", DNS_TYPE_PTR, out, sizeof out), DNS_PARSE_OK);
    EXPECT_STREQ(out, "host.test");
}

// The walk stops on a record it refuses; that record's owner is no name of
// the answer: www.test stays the canonical name, whatever name the refused
// record claims.
TEST(DnsAnswer, ARefusedRecordLendsTheAnswerNoName) {
    struct Case {
        const char* what;
        uint16_t type, klass, rdlength;
        size_t data;  // bytes of data that follow
    };
    // Each second record stops the walk at a different check: the type, the class, and the fetch
    // of 40 bytes where 4 follow. The first record is already taken by then, so the parse
    // succeeds.
    for (const Case& k : {Case{"unknown type", 99, 1, 2, 2}, Case{"class not IN", 1, 3, 4, 4},
                          Case{"data past the end", 1, 1, 40, 4}}) {
        Bytes r = reply_head(11, "www.test", 1, 2);
        add_a(r, "10.0.0.7");
        // Spelled out rather than pointed at the question, so a borrowed owner would show up in
        // out.
        Bytes owner = name_bytes("evil.example");
        r.insert(r.end(), owner.begin(), owner.end());
        put16(r, k.type);
        put16(r, k.klass);
        put32(r, 60);
        put16(r, k.rdlength);
        r.insert(r.end(), k.data, 0x41);
        char out[64] = {};
        ASSERT_EQ(parse(r, 11, "www.test", DNS_TYPE_A, out, sizeof out), DNS_PARSE_OK) << k.what;
        EXPECT_STREQ(out, "www.test") << k.what;
        EXPECT_EQ(resolver_addresses()[0], ip("10.0.0.7")) << k.what;
        EXPECT_EQ(resolver_addresses()[1], 0u) << k.what;
    }
}
