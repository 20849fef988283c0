// Every prefix and every single-byte change of a good DNS answer and a good
// RPC reply must be read without stepping outside the bytes (the sanitizers
// watch) and without a success the bytes do not carry.
#include <gtest/gtest.h>

#include "net_test_peer.h"
#include "resolver.h"
#include "rpc_client.h"
#include "rpc_internal.h"

using namespace nettest;

namespace {

Bytes good_dns_answer() {
    Bytes r;
    put16(r, 0x1234);
    put16(r, 0x8180);
    put16(r, 1);
    put16(r, 2);
    put16(r, 0);
    put16(r, 0);
    const uint8_t q[] = {3, 'w', 'w', 'w', 4, 't', 'e', 's', 't', 0, 0, 1, 0, 1};
    r.insert(r.end(), q, q + sizeof q);
    // CNAME www.test -> a.www.test (compressed; its target at offset 38),
    // then the A record of that target.
    const uint8_t cname[] = {0xC0, 12, 0, 5, 0, 1, 0, 0, 0, 60, 0, 4, 1, 'a', 0xC0, 12};
    r.insert(r.end(), cname, cname + sizeof cname);
    const uint8_t a[] = {0xC0, 38, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4, 10, 0, 0, 1};
    r.insert(r.end(), a, a + sizeof a);
    return r;
}

TEST(NetCorruption, DnsAnswerPrefixesAndByteFlips) {
    const Bytes good = good_dns_answer();
    const DnsAsked asked{0x1234, "www.test", DNS_TYPE_A};
    char out[64];
    ASSERT_EQ(dns_parse_answer(good, asked, out, sizeof out), DNS_PARSE_OK);
    EXPECT_STREQ(out, "a.www.test");
    EXPECT_EQ(resolver_addresses()[0], ip("10.0.0.1"));
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + n);
        EXPECT_NE(dns_parse_answer(cut, asked, out, sizeof out), DNS_PARSE_OK) << "prefix " << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[i] ^= uint8_t(1 << bit);
            int rc = dns_parse_answer(bad, asked, out, sizeof out);
            if (rc == DNS_PARSE_OK) {
                EXPECT_NE(resolver_addresses()[0], 0u);
                EXPECT_LT(std::strlen(out), sizeof out);
            }
        }
    }
}

TEST(NetCorruption, RpcReplyPrefixesAndByteFlips) {
    const Bytes good = accepted_reply(7, {0, 0, 0, 1, 0, 0, 0, 2}, 0, {9, 9, 9});
    RPC_CALL call;
    size_t offset = 0;
    ASSERT_EQ(rpc_check_reply(call, good, &offset), 0);
    EXPECT_EQ(offset, 28u);
    for (size_t n = 0; n < 28; ++n) {
        Bytes cut(good.begin(), good.begin() + n);
        EXPECT_NE(rpc_check_reply(call, cut, &offset), 0) << "prefix " << n;
        EXPECT_NE(call.status, 0);
    }
    for (size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes bad = good;
            bad[i] ^= uint8_t(1 << bit);
            if (rpc_check_reply(call, bad, &offset) == 0) {
                EXPECT_LE(offset + call.results_len, bad.size());
                EXPECT_EQ(call.results, bad.data() + offset);
            }
        }
    }
}

Bytes words(std::initializer_list<uint32_t> ws) {
    Bytes b;
    for (uint32_t w : ws) put32(b, w);
    return b;
}

// A port mapper answers a port of 16 bits; 0 means "not registered", and
// anything above 65535 or shorter than one word is a malformed reply.
TEST(NetCorruption, PortMapperAnswers) {
    const struct {
        Bytes results;
        uint16_t status, port;
    } cases[] = {
        {words({2049}), 0, 2049},         {words({65535}), 0, 65535},
        {words({0}), ST_NOT_REGISTERED, 0}, {words({65536}), ST_NOT_ACCEPTED, 0},
        {words({0xFFFFFFFF}), ST_NOT_ACCEPTED, 0}, {Bytes{0, 0, 8}, ST_NOT_ACCEPTED, 0},
    };
    for (const auto& k : cases) {
        uint16_t port = 0;
        EXPECT_EQ(pmap_read_port(k.results, port), k.status) << k.results.size();
        EXPECT_EQ(port, k.port);
    }
}

// pcnfsd AUTH results: too short for the fixed part is a malformed reply
// (250) that keeps no identity; more than 16 groups are cut to 16.
TEST(NetCorruption, PcnfsdLoginResults) {
    PcnfsdIdentity id;
    uint16_t status = 0;
    const struct {
        int version;
        Bytes results;
    } shorts[] = {{1, Bytes{}}, {1, words({0, 501})}, {2, words({0, 501, 20})}, {2, words({0, 501, 20, 3, 1, 2})}};
    for (const auto& k : shorts) {
        id.uid = 77;
        status = 0;
        EXPECT_EQ(pcnfsd_read_auth(k.results, k.version, id, status), -1) << k.results.size();
        EXPECT_EQ(status, ST_NOT_ACCEPTED);
        EXPECT_EQ(id.uid, 77u);
    }
    EXPECT_EQ(pcnfsd_read_auth(words({2}), 2, id, status), ST_LOGIN_FAILED);

    Bytes many = words({0, 501, 20, 40});
    for (uint32_t g = 0; g < 40; ++g) put32(many, 1000 + g);
    ASSERT_EQ(pcnfsd_read_auth(many, 2, id, status), 0);
    EXPECT_EQ(id.uid, 501u);
    EXPECT_EQ(id.ngroups, 16);
    EXPECT_EQ(id.groups[15], 1015u);
    // Version 1 has no groups.
    ASSERT_EQ(pcnfsd_read_auth(words({0, 7, 8, 3, 1, 2, 3}), 1, id, status), 0);
    EXPECT_EQ(id.gid, 8u);
    EXPECT_EQ(id.ngroups, 0);
}

}  // namespace
