// Every prefix and every single-byte change of a good DNS answer and a good
// RPC reply must be read without stepping outside the bytes (the sanitizers
// watch) and without a success the bytes do not carry.
#include <gtest/gtest.h>

#include "net_test_peer.h"
#include "resolver.h"
#include "rpc_client.h"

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

}  // namespace
