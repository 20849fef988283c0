// The pcnfsd XDR filters: round trips, the protocol's limits, a status
// that ends the record, linked lists, and bytes broken on purpose.
#include "pcnfsxdr.h"

#include "pcnfsd_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace pcnfsd;

namespace {

// Returns the bytes written up to the stream's position, also when the filter failed, so callers
// must look at ok first.
template <typename T>
std::vector<char> encode(bool_t (*f)(XDR*, T*), T& v, bool& ok) {
    std::vector<char> buf(8192);
    XDR x;
    xdrmem_create(&x, buf.data(), static_cast<u_int>(buf.size()), XDR_ENCODE);
    ok = f(&x, &v);
    buf.resize(XDR_GETPOS(&x));
    xdr_destroy(&x);
    return buf;
}

// Zeroes v before decoding, so anything it owned must have been released already. The bytes are
// taken by value because xdrmem_create wants a writable buffer; decoded strings are separate
// allocations and outlive it.
template <typename T>
bool decode(bool_t (*f)(XDR*, T*), std::vector<char> bytes, T& v) {
    std::memset(&v, 0, sizeof v);
    XDR x;
    xdrmem_create(&x, bytes.data(), static_cast<u_int>(bytes.size()), XDR_DECODE);
    const bool ok = f(&x, &v);
    xdr_destroy(&x);
    return ok;
}

// Runs the filter in its free direction. It is called after failed decodes too, to drop what a
// partial record holds.
template <typename T>
void release(bool_t (*f)(XDR*, T*), T& v) {
    xdr_free(reinterpret_cast<xdrproc_t>(f), reinterpret_cast<char*>(&v));
}

// Lays each word out highest byte first, as XDR does: 5 becomes 0, 0, 0, 5.
std::vector<char> words(std::initializer_list<uint32_t> ws) {
    std::vector<char> b;
    for (uint32_t w : ws)
        for (int i = 3; i >= 0; --i) b.push_back(static_cast<char>((w >> (8 * i)) & 0xFF));
    return b;
}

// Needs no release, because a status allocates nothing.
template <typename E>
bool status_decodes(bool_t (*filter)(XDR*, E*), uint32_t v) {
    E out{};
    return decode(filter, words({v}), out);
}

// The 24 bytes are 8 for "pc1", 8 for "ab" and 4 for each empty string, which is a bare length of
// zero.
TEST(PcnfsXdr, VersionTwoAuthArgumentsTravelAsFourCountedStrings) {
    char sys[] = "pc1", id[] = "ab", pw[] = "", cm[] = "";
    v2_auth_args a{sys, id, pw, cm};
    bool ok = false;
    auto b = encode(xdr_v2_auth_args, a, ok);
    ASSERT_TRUE(ok);
    // 3 "pc1" pad, 2 "ab" pad, 0, 0 (RFC 4506 4.11)
    EXPECT_EQ(b, (std::vector<char>{0, 0, 0, 3, 'p', 'c', '1', 0, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(PcnfsXdr, StringLimitsAreThoseOfTheProtocol) {
    struct Case {
        bool_t (*filter)(XDR*, char**);
        size_t limit;
    };
    for (const Case& c : {Case{xdr_pcn_ident, 32}, Case{xdr_pcn_password, 64}, Case{xdr_pcn_client, 64},
                          Case{xdr_pcn_homedir, 64}, Case{xdr_pcn_comment, 255}, Case{xdr_pcn_spooldir, 255},
                          Case{xdr_pcn_message, 512}}) {
        std::string at(c.limit, 'a'), over(c.limit + 1, 'a');
        char* p = at.data();
        bool ok = false;
        auto b = encode(c.filter, p, ok);
        EXPECT_TRUE(ok) << c.limit;
        char* q = over.data();
        encode(c.filter, q, ok);
        EXPECT_FALSE(ok) << c.limit;
        // And a longer text on the wire is refused on decoding.
        char* out = nullptr;
        std::vector<char> wire = words({static_cast<uint32_t>(c.limit + 1)});
        // The body holds limit + 1 characters rounded up to a multiple of four, for example 68
        // bytes for 65. With all of them present, only the length can be the reason for refusal.
        wire.resize(wire.size() + ((c.limit + 4) & ~size_t{3}), 'a');
        EXPECT_FALSE(decode(c.filter, wire, out)) << c.limit;
        release(c.filter, out);
    }
}

TEST(PcnfsXdr, VersionTwoAuthResultsTakeSixteenGroupsAndNoMore) {
    std::vector<char> ok16 = words({0, 1001, 100, 16});
    for (uint32_t g = 0; g < 16; ++g) {
        auto w = words({2000 + g});
        ok16.insert(ok16.end(), w.begin(), w.end());
    }
    // The 5 is the length; the next two words are "/hom" and "e" with three bytes of padding.
    auto tail = words({5, 0x2F686F6D, 0x65000000, 022, 0});  // "/home", umask, ""
    ok16.insert(ok16.end(), tail.begin(), tail.end());
    v2_auth_results r{};
    ASSERT_TRUE(decode(xdr_v2_auth_results, ok16, r));
    EXPECT_EQ(r.uid, 1001u);
    ASSERT_EQ(r.gids.gids_len, 16u);
    EXPECT_EQ(r.gids.gids_val[15], 2015u);
    EXPECT_STREQ(r.home, "/home");
    release(xdr_v2_auth_results, r);
    // Freeing the array also clears its pointer, so r can be decoded into again.
    EXPECT_EQ(r.gids.gids_val, nullptr);

    std::vector<char> bad = words({0, 1001, 100, 17});
    // Room for all 17 groups and the fields after them, so the decode fails on the count and not
    // on missing bytes.
    bad.resize(bad.size() + 17 * 4 + 16, 0);
    EXPECT_FALSE(decode(xdr_v2_auth_results, bad, r));
    release(xdr_v2_auth_results, r);
}

TEST(PcnfsXdr, ANonzeroStatusEndsTheResults) {
    v2_auth_results r{};
    // The input is the status word alone; a filter that read on would run out of bytes and fail.
    ASSERT_TRUE(decode(xdr_v2_auth_results, words({AUTH_RES_FAIL}), r));
    EXPECT_EQ(r.stat, AUTH_RES_FAIL);
    release(xdr_v2_auth_results, r);
    auth_results r1{};
    ASSERT_TRUE(decode(xdr_auth_results, words({AUTH_RES_FAKE}), r1));
    EXPECT_EQ(r1.stat, AUTH_RES_FAKE);
    ASSERT_TRUE(decode(xdr_auth_results, words({0, 7, 8}), r1));
    EXPECT_EQ(r1.gid, 8u);
}

// A status word outside its enumeration is no reply the protocol allows:
// it fails to decode (and so the call fails), instead of landing in the
// enumeration as a value it does not have.
TEST(PcnfsXdr, AStatusOutsideItsEnumerationFailsToDecode) {
    // 3 is the first value past AUTH_RES_FAIL, and 0xFFFFFFFF reads as -1, which tests the lower
    // bound. The words after the status form a complete successful record, so only the status can
    // cause the failure.
    for (uint32_t bad : {3u, 4u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        v2_auth_results r2{};
        EXPECT_FALSE(decode(xdr_v2_auth_results, words({bad, 1, 1, 0, 0, 0, 0}), r2)) << bad;
        release(xdr_v2_auth_results, r2);
        auth_results r1{};
        EXPECT_FALSE(decode(xdr_auth_results, words({bad, 1, 1}), r1)) << bad;
    }
    // Each enumeration takes exactly its own values.
    EXPECT_TRUE(status_decodes(xdr_arstat, 2) && !status_decodes(xdr_arstat, 3));
    EXPECT_TRUE(status_decodes(xdr_alrstat, 1) && !status_decodes(xdr_alrstat, 2));
    EXPECT_TRUE(status_decodes(xdr_pirstat, 2) && !status_decodes(xdr_pirstat, 3));
    EXPECT_TRUE(status_decodes(xdr_pcrstat, 4) && !status_decodes(xdr_pcrstat, 5));
    EXPECT_TRUE(status_decodes(xdr_psrstat, 4) && !status_decodes(xdr_psrstat, 5));
    EXPECT_TRUE(status_decodes(xdr_psrstat, 0) && !status_decodes(xdr_psrstat, 0xFFFFFFFFu));
}

TEST(PcnfsXdr, ThePrinterListRoundTripsAndAListCutShortFailsWithoutLeaking) {
    // The input list lives on the stack and its strings are local arrays, so it must never be
    // passed to release, which would call free on them.
    char a[] = "lp", dev[] = "lp0", host[] = "srv", cm[] = "", b[] = "laser";
    pr_list_item second{b, dev, host, cm, nullptr};
    pr_list_item first{a, dev, host, cm, &second};
    char top[] = "two";
    v2_pr_list_results in{top, &first};
    bool ok = false;
    auto bytes = encode(xdr_v2_pr_list_results, in, ok);
    ASSERT_TRUE(ok);
    v2_pr_list_results out{};
    ASSERT_TRUE(decode(xdr_v2_pr_list_results, bytes, out));
    ASSERT_NE(out.printers, nullptr);
    EXPECT_STREQ(out.printers->pn, "lp");
    ASSERT_NE(out.printers->pr_next, nullptr);
    EXPECT_STREQ(out.printers->pr_next->pn, "laser");
    EXPECT_EQ(out.printers->pr_next->pr_next, nullptr);
    release(xdr_v2_pr_list_results, out);
    EXPECT_EQ(out.printers, nullptr);

    // XDR items are multiples of four bytes, so each cut falls between units. Even the last cut,
    // which lacks only the closing FALSE, must fail, and it leaves two complete printers to
    // release.
    for (size_t cut = 0; cut < bytes.size(); cut += 4) {
        std::vector<char> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(decode(xdr_v2_pr_list_results, part, out)) << cut;
        release(xdr_v2_pr_list_results, out);  // LeakSanitizer checks the partial list
    }
}

TEST(PcnfsXdr, TheScrambleIsThePublishedOne) {
    EXPECT_EQ(pcnfsd_scramble("ab"), std::string({static_cast<char>('a' ^ 0x5B), static_cast<char>('b' ^ 0x5B)}));
    // 0xE1 ^ 0x5B is 0xBA; the mask drops the top bit and leaves 0x3A.
    EXPECT_EQ(pcnfsd_scramble("\xE1"), std::string(1, static_cast<char>((0xE1 ^ 0x5B) & 0x7F)));
    EXPECT_EQ(pcnfsd_scramble(""), "");
}

}  // namespace
