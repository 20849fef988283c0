// SKPRINT's pcnfsd records through libtirpc's memory streams: what is
// encoded decodes back equal, the protocol's limits hold, and a list that is
// too long or breaks off part-way is refused and leaves nothing allocated.
#include "pcnfsd_xdr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace pcn;

namespace {

using Bytes = std::vector<char>;

// The record must fit in the fixed 8192 bytes, or the filter fails and the test with it. The
// position is read while the stream still exists and cuts the buffer to the bytes written, so a
// caller can compare the result whole.
template <class T>
Bytes encode(bool_t (*f)(XDR*, T*), T& v) {
    Bytes out(8192);
    XDR x;
    xdrmem_create(&x, out.data(), static_cast<u_int>(out.size()), XDR_ENCODE);
    EXPECT_TRUE(f(&x, &v));
    out.resize(xdr_getpos(&x));
    xdr_destroy(&x);
    return out;
}

// The bytes come by value because xdrmem_create wants a writable pointer, and the caller's copy
// stays as it was. Decoded texts and items are allocated apart from the buffer, so v outlives it.
// A refused record may be partly filled: callers run xdr_free on v after false as well as after
// true.
template <class T>
bool decode(bool_t (*f)(XDR*, T*), Bytes bytes, T& v) {
    XDR x;
    xdrmem_create(&x, bytes.data(), static_cast<u_int>(bytes.size()), XDR_DECODE);
    bool ok = f(&x, &v);
    xdr_destroy(&x);
    return ok;
}

// Highest byte first, as XDR has it: 1001 (0x3E9) is put as 00 00 03 E9.
void put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<char>(v >> s));
}
// The length counts the text without its padding: "p0" takes 4 + 2 + 2 = 8 bytes. Padding goes by
// the size of the whole buffer, which is right only while whatever was put before ended on a
// multiple of four, as put32 and put_text leave it.
void put_text(Bytes& b, const std::string& s) {
    put32(b, static_cast<uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    while (b.size() % 4) b.push_back(0);
}

TEST(PcnfsdXdr, QueueResultsRoundTripWithTheirJobs) {
    char a[] = "a", b[] = "b", empty[] = "";
    // The seven texts of an item may share one buffer, since encoding only reads them. These items
    // live on the stack, so the record that holds them must not be given to xdr_free.
    pr_queue_item second{7, b, b, b, b, b, b, b, nullptr};
    pr_queue_item first{3, a, a, a, a, a, a, a, &second};
    // A queue length of 9 with two jobs shown and linked: the counts travel as plain numbers
    // beside the list and need not agree with it.
    v2_pr_queue_results in{0, empty, TRUE, 9, 2, &first};
    Bytes wire = encode(xdr_v2_pr_queue_results, in);
    v2_pr_queue_results out{};
    ASSERT_TRUE(decode(xdr_v2_pr_queue_results, wire, out));
    EXPECT_EQ(out.qlen, 9);
    EXPECT_EQ(out.qshown, 2);
    EXPECT_TRUE(out.just_yours);
    ASSERT_NE(out.jobs, nullptr);
    EXPECT_EQ(out.jobs->position, 3);
    EXPECT_STREQ(out.jobs->user, "a");
    ASSERT_NE(out.jobs->pr_next, nullptr);
    EXPECT_EQ(out.jobs->pr_next->position, 7);
    EXPECT_STREQ(out.jobs->pr_next->file, "b");
    EXPECT_EQ(out.jobs->pr_next->pr_next, nullptr);
    xdr_free(as_xdrproc(xdr_v2_pr_queue_results), reinterpret_cast<char*>(&out));
    EXPECT_EQ(out.jobs, nullptr);
    EXPECT_EQ(out.cm, nullptr);
}

// A list of printers: at most PRLISTMAX; one more, or one that breaks off in
// an item, fails to decode and leaves nothing allocated (the leak checker
// watches).
TEST(PcnfsdXdr, PrinterListsAreBoundedAndFreedWhenTheyBreakOff) {
    // Builds the wire form by hand: an empty comment, then for each printer a 1 (an item follows)
    // and its four texts, and a 0 that ends the list.
    auto list = [](u_int n) {
        Bytes b;
        put_text(b, "");
        for (u_int i = 0; i < n; ++i) {
            put32(b, 1);
            for (int f = 0; f < 4; ++f) put_text(b, "p" + std::to_string(i));
        }
        put32(b, 0);
        return b;
    };
    v2_pr_list_results out{};
    ASSERT_TRUE(decode(xdr_v2_pr_list_results, list(PRLISTMAX), out));
    u_int n = 0;
    for (pr_list_item* p = out.printers; p; p = p->pr_next) ++n;
    EXPECT_EQ(n, PRLISTMAX);
    xdr_free(as_xdrproc(xdr_v2_pr_list_results), reinterpret_cast<char*>(&out));

    // This list is complete, end mark included, so only its 33rd printer can make it fail. The
    // record can be used again because xdr_free left its pointers null.
    EXPECT_FALSE(decode(xdr_v2_pr_list_results, list(PRLISTMAX + 1), out));
    xdr_free(as_xdrproc(xdr_v2_pr_list_results), reinterpret_cast<char*>(&out));
    Bytes cut = list(3);
    // Twelve bytes are the end mark (4) and the last text "p2" (8), so the third item breaks off
    // after three of its four texts, with two whole items already read.
    cut.resize(cut.size() - 12);
    EXPECT_FALSE(decode(xdr_v2_pr_list_results, cut, out));
    xdr_free(as_xdrproc(xdr_v2_pr_list_results), reinterpret_cast<char*>(&out));
    EXPECT_EQ(out.printers, nullptr);
}

// The published limits: a PR_INIT spool directory is a spoolname (64), a
// comment 255, an alert message 512.
TEST(PcnfsdXdr, StringsLongerThanTheProtocolAllowsAreRefused) {
    struct Case { size_t length; bool ok; };
    for (auto k : {Case{64, true}, Case{65, false}}) {
        Bytes b;
        put32(b, 0);
        put_text(b, std::string(k.length, 'd'));
        put_text(b, "");
        v2_pr_init_results out{};
        EXPECT_EQ(decode(xdr_v2_pr_init_results, b, out), k.ok) << k.length;
        xdr_free(as_xdrproc(xdr_v2_pr_init_results), reinterpret_cast<char*>(&out));
    }
    for (auto k : {Case{255, true}, Case{256, false}}) {
        Bytes b;
        put32(b, 1);
        put_text(b, std::string(k.length, 'c'));
        v2_alert_results out{};
        EXPECT_EQ(decode(xdr_v2_alert_results, b, out), k.ok) << k.length;
        xdr_free(as_xdrproc(xdr_v2_alert_results), reinterpret_cast<char*>(&out));
    }
    // The encoding side keeps the limits too. The 2048 bytes have ample room for both messages, so
    // the second failure comes from the length, not from a full buffer.
    std::string message(512, 'm');
    char system[] = "pc1", pn[] = "lp", user[] = "u";
    v2_alert_args args{system, pn, user, message.data()};
    Bytes wire(2048);
    XDR x;
    xdrmem_create(&x, wire.data(), static_cast<u_int>(wire.size()), XDR_ENCODE);
    EXPECT_TRUE(xdr_v2_alert_args(&x, &args));
    message += 'm';
    // Appending may move the string's storage, so the pointer is taken again; the rewind then lets
    // the same stream encode from its start.
    args.msg = message.data();
    xdr_setpos(&x, 0);
    EXPECT_FALSE(xdr_v2_alert_args(&x, &args));
    xdr_destroy(&x);
}

// Statuses the protocol does not list still decode, so that they can be
// shown with their number.
TEST(PcnfsdXdr, UnlistedStatusesAndTheFacilities) {
    Bytes b;
    put32(b, 77);
    put_text(b, "job 5");
    put_text(b, "");
    v2_pr_start_results start{};
    ASSERT_TRUE(decode(xdr_v2_pr_start_results, b, start));
    EXPECT_EQ(start.stat, 77);
    EXPECT_STREQ(start.id, "job 5");
    xdr_free(as_xdrproc(xdr_v2_pr_start_results), reinterpret_cast<char*>(&start));

    auto info = [](u_int n) {
        Bytes i;
        put_text(i, "v");
        put_text(i, "");
        put32(i, n);
        // Entry 8 has all bits set, to show that facilities are read as signed numbers: it must
        // come out as -1.
        for (u_int k = 0; k < n; ++k) put32(i, k == 8 ? 0xFFFFFFFFu : 100);
        return i;
    };
    v2_info_results out{};
    ASSERT_TRUE(decode(xdr_v2_info_results, info(15), out));
    ASSERT_EQ(out.facilities.facilities_len, 15u);
    EXPECT_EQ(out.facilities.facilities_val[8], -1);
    xdr_free(as_xdrproc(xdr_v2_info_results), reinterpret_cast<char*>(&out));
    EXPECT_FALSE(decode(xdr_v2_info_results, info(FACILITIESMAX + 1), out));
    xdr_free(as_xdrproc(xdr_v2_info_results), reinterpret_cast<char*>(&out));
}

// The request is compared byte for byte: comment, item mark, kind, id, name, end mark. The id is
// sent as 0 even when the lookup goes by name. An answer item has a status between kind and id.
TEST(PcnfsdXdr, MapidSendsOneRequestAndReadsItsAnswer) {
    char empty[] = "", name[] = "alice";
    mapreq_arg_item req{MAP_REQ_UNAME, 0, name, nullptr};
    v2_mapid_args args{empty, &req};
    Bytes wire = encode(xdr_v2_mapid_args, args);
    Bytes expected;
    put_text(expected, "");
    put32(expected, 1);
    put32(expected, MAP_REQ_UNAME);
    put32(expected, 0);
    put_text(expected, "alice");
    put32(expected, 0);
    EXPECT_EQ(wire, expected);

    Bytes answer;
    put_text(answer, "");
    put32(answer, 1);
    put32(answer, MAP_REQ_UNAME);
    put32(answer, MAP_RES_OK);
    put32(answer, 1001);
    put_text(answer, "alice");
    put32(answer, 0);
    v2_mapid_results out{};
    ASSERT_TRUE(decode(xdr_v2_mapid_results, answer, out));
    ASSERT_NE(out.res_list, nullptr);
    EXPECT_EQ(out.res_list->id, 1001);
    EXPECT_EQ(out.res_list->mapreq_next, nullptr);
    xdr_free(as_xdrproc(xdr_v2_mapid_results), reinterpret_cast<char*>(&out));
}

}  // namespace
