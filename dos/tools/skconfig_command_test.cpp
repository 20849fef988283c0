// SKCONFIG against the driver stand-in: each option changes exactly the
// fields it names, and a refused value changes nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "redirector_test_support.h"

namespace {

using tooltest::changed_offsets;
using tooltest::held_bytes;
using tooltest::in_order;
using tooltest::message_numbers;
using tooltest::without_numbers;

// Copies the whole record as raw bytes, so a comparison also catches a change in a field that no
// case names. The positions in the copy are the SK_INFO offsets used in the table.
std::vector<uint8_t> info_bytes() {
    const sk::SK_INFO info = tooltest::info_now();
    const auto* p = reinterpret_cast<const uint8_t*>(&info);
    return std::vector<uint8_t>(p, p + sizeof info);
}

class Skconfig : public tooltest::ToolPc {
protected:
    // E: keeps the state drive_entry gives it and is the drive the table's cases address. F: gets
    // MNT_TCP, the bit the read limit tests, so that it is judged by the stream limit and its
    // transfer size alone.
    void SetUp() override {
        ToolPc::SetUp();
        sk::MNT_ENTRY e = tooltest::drive_entry('e', "docs", "//127.0.0.1/export");
        ASSERT_EQ(tooltest::install(e), 0);
        sk::MNT_ENTRY f = tooltest::drive_entry('f', "src", "//127.0.0.1/src");
        f.mnt_state = sk::MNT_TCP;
        ASSERT_EQ(tooltest::install(f), 0);
    }
};

// One command line with all it may do. The two offset lists are compared for equality, so an empty
// list is a check as well: it demands that the record stays untouched. An empty text skips only
// the text check.
struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<int> messages;     // in this order among those printed
    std::string text;              // printed between them (numbers taken out)
    std::vector<size_t> info;      // SK_INFO bytes that change
    // Only bytes whose value differs count, not bytes that were written. A write size of 4096 is
    // 1000h, and its low byte was zero already, so 46 alone is listed; 8000 is 1F40h and changes
    // both bytes of the read size, 34 and 35.
    std::vector<size_t> entry_e;   // bytes of E:'s 562 that change
};

// Each case runs between two snapshots of SK_INFO and of E:, and the records are put back
// afterwards. The expected offsets depend on the starting values, so a case must not see what an
// earlier one left behind.
TEST_F(Skconfig, EachFormChangesExactlyItsFieldsAndARefusalChangesNothing) {
    const std::vector<Case> cases = {
        // Global settings, whole seconds kept as fifths.
        {{"-T", "0"}, 0, {703}, "", {0x0C}, {}},
        {{"-t", "13000"}, 0, {}, "", {0x0C, 0x0D}, {}},
        {{"-t", "13001"}, 255, {706}, "", {}, {}},
        {{"-t", "-1"}, 255, {706}, "", {}, {}},
        {{"-t", "ten"}, 255, {798, 799}, "ten", {}, {}},
        {{"-l", "300"}, 0, {}, "", {0x0A, 0x0B}, {}},
        {{"-l", "301"}, 255, {764}, "", {}, {}},
        {{"-z", "16"}, 255, {765, 766}, "15", {}, {}},
        {{"-z", "15"}, 0, {}, "", {0x08}, {}},
        {{"-p", "750"}, 0, {}, "", {0x05, 0x06}, {}},
        {{"-p", "8"}, 255, {798, 799}, "8", {}, {}},
        {{"-q", "3"}, 0, {}, "", {0x34}, {}},
        {{"-q", "4"}, 255, {798, 799}, "4", {}, {}},  // the stream limit itself
        // A drive's settings.
        {{"-t", "e:", "10"}, 0, {}, "", {}, {30}},
        {{"-t", "e:", "0"}, 0, {703}, "", {}, {30}},
        {{"-t", "e:", "13001"}, 255, {706}, "", {}, {}},
        {{"-p", "e:", "700"}, 0, {}, "", {}, {6, 7}},
        {{"-q", "e:", "3"}, 0, {}, "", {}, {42, 53}},
        {{"-q", "e:", "4"}, 255, {798, 799}, "4", {}, {}},
        {{"-w", "e:", "4096"}, 0, {}, "", {}, {46}},
        {{"-w", "e:", "511"}, 255, {769}, "", {}, {}},
        {{"-w", "e:", "8193"}, 255, {748, 749, 750}, "8192", {}, {}},
        {{"-r", "e:", "8192"}, 0, {}, "", {}, {35}},  // 0400h to 2000h
        {{"-r", "e:", "8000"}, 0, {}, "", {}, {34, 35}},
        {{"-r", "e:", "511"}, 255, {751}, "", {}, {}},
        {{"-r", "e:", "8193"}, 255, {752, 753, 754}, "8192", {}, {}},
        {{"-r", "e:", "x1"}, 255, {798, 799}, "x1", {}, {}},
        {{"-r", "q:", "1024"}, 255, {3125, 3126}, "q:", {}, {}},
        {{"-r", "e", "1024"}, 255, {3123}, "", {}, {}},
        // Words that are not forms.
        {{"-w", "e:"}, 255, {794}, "", {}, {}},
        {{"-t", "e:", "1", "2"}, 255, {794}, "", {}, {}},
        {{"-x"}, 255, {800}, "", {}, {}},
        {{"-E"}, 255, {767, 768}, "", {}, {}},
        {{"-f"}, 255, {791, 792, 794}, "-f", {}, {}},
        {{"-?", "e:"}, 255, {791, 792, 794}, "-?", {}, {}},
        {{"/v"}, 255, {791, 792, 794}, "/v", {}, {}},
        {{"timeout"}, 255, {791, 792, 794}, "timeout", {}, {}},
        {{}, 0, {793, 794}, "", {}, {}},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        // Names the command line in the report of a failure, since all cases fail at the same
        // source lines.
        SCOPED_TRACE(label);
        const auto info_before = info_bytes();
        const auto e_before = held_bytes('e');
        const tooltest::Run r = run("skconfig", c.args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_TRUE(in_order(message_numbers(r.out), c.messages)) << r.out;
        // Numbers are taken out first, so that the digits of a message number cannot pass for the
        // expected text.
        if (!c.text.empty()) {
            EXPECT_NE(without_numbers(r.out).find(c.text), std::string::npos) << r.out;
        }
        const auto info_after = info_bytes();
        const auto e_after = held_bytes('e');
        EXPECT_EQ(changed_offsets(info_before, info_after), c.info);
        EXPECT_EQ(changed_offsets(e_before, e_after), c.entry_e);
        // Put the changed records back for the next case.
        if (info_after != info_before) {
            // The restore goes through the same call a tool would use. It is an ASSERT because a
            // failed restore would make the offsets of all later cases meaningless, while a failed
            // EXPECT above lets the table go on.
            sk::SK_INFO back{};
            std::memcpy(&back, info_before.data(), sizeof back);
            ASSERT_EQ(sk_set_info(back), 0);
        }
        if (e_after != e_before) {
            sk::MNT_ENTRY back{};
            // The held bytes are the DOS part with the credential directly behind it. They are
            // copied back in two pieces, so the credential lands in mnt_cred wherever that member
            // lies in MNT_ENTRY.
            std::memcpy(&back, e_before.data(), DOS_MNT_PART);
            std::memcpy(back.mnt_cred, e_before.data() + DOS_MNT_PART, sk::MNT_CRED_SIZE);
            ASSERT_EQ(sk_set_mnt_entry("e:", back), 0);
        }
    }
}

// The table proves which bytes move; here the stored values are checked. Times are kept as fifths
// of a second, so 10 becomes 50 and 3 becomes 15. A stream value is kept one higher, so 0 becomes
// 1 in both directions. The mask is read as octal, with or without a leading zero.
TEST_F(Skconfig, TimesAndSizesLandAsTheRecordsKeepThem) {
    ASSERT_EQ(run("skconfig", {"-t", "e:", "10"}).status, 0);
    EXPECT_EQ(tooltest::held('e').mnt_timeout.get(), 50);
    ASSERT_EQ(run("skconfig", {"/Z", "3"}).status, 0);
    EXPECT_EQ(tooltest::info_now().lock_timeout.get(), 15);
    ASSERT_EQ(run("skconfig", {"-q", "e:", "0"}).status, 0);
    EXPECT_EQ(tooltest::held('e').mnt_read_stream, 1);
    EXPECT_EQ(tooltest::held('e').mnt_write_stream, 1);
    ASSERT_EQ(run("skconfig", {"-p", "e:", "0640"}).status, 0);
    EXPECT_EQ(tooltest::held('e').mnt_pmask.get(), 0640);
}

TEST_F(Skconfig, ATcpDriveReadsUpTo8192AndNeverMore) {
    EXPECT_EQ(run("skconfig", {"-r", "f:", "8192"}).status, 0);
    EXPECT_EQ(tooltest::held('f').mnt_read_size.get(), 8192);
    const tooltest::Run r = run("skconfig", {"-r", "f:", "8193"});
    EXPECT_EQ(r.status, 255);
    EXPECT_NE(without_numbers(r.out).find("8192"), std::string::npos) << r.out;
    // A server whose transfer size is smaller keeps the limit there.
    sk::MNT_ENTRY f = tooltest::held('f');
    // The stream limit of 8192 is now above the drive's transfer size, and the smaller of the two
    // wins: 4097 is refused and 4096 passes. The entry is read first and changed in one field
    // because the call takes a whole entry.
    f.mnt_max_transfer.set(4096);
    ASSERT_EQ(sk_set_mnt_entry("f:", f), 0);
    EXPECT_EQ(run("skconfig", {"-r", "f:", "4097"}).status, 255);
    EXPECT_EQ(run("skconfig", {"-r", "f:", "4096"}).status, 0);
}

// E: starts with primary group 100 and the extra groups 200 and -2. Asking for -2 swaps it with
// 100, which leaves primary -2 and the extra groups 200 and 100.
TEST_F(Skconfig, GroupsAreShownAndAnExtraGroupBecomesThePrimaryOne) {
    tooltest::Run r = run("skconfig", {"-gabc", "e:"});  // the second character alone counts
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{4666, 4542, 4667, 4673}));
    // The primary group is padded to five columns, hence the two blanks after 100; each extra
    // group is followed by one blank.
    EXPECT_NE(without_numbers(r.out).find("100  \n"), std::string::npos) << r.out;
    EXPECT_NE(without_numbers(r.out).find("200 -2 \n"), std::string::npos) << r.out;

    // The current primary group is no extra group: refused.
    auto before = held_bytes('e');
    r = run("skconfig", {"-g", "e:", "100"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(in_order(message_numbers(r.out), {801}));
    EXPECT_EQ(held_bytes('e'), before);

    // -2 widened with its sign is the extra group FFFFFFFEh.
    r = run("skconfig", {"-g", "e:", "-2"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(without_numbers(r.out).find("-2"), std::string::npos) << r.out;
    const sk::MNT_ENTRY e = tooltest::held('e');
    // The primary group is held twice, in the root attributes and in the credential, and both
    // copies must change together.
    EXPECT_EQ(e.mnt_root_attr.gid.get(), 0xFFFFFFFEu);
    const size_t uid_at = e.mnt_uid_offset.get();
    EXPECT_EQ(sk::get_be32(e.mnt_cred + uid_at + 4), 0xFFFFFFFEu);   // the credential's gid
    EXPECT_EQ(sk::get_be32(e.mnt_cred + uid_at + 12), 200u);         // the other group stays
    EXPECT_EQ(sk::get_be32(e.mnt_cred + uid_at + 16), 100u);         // its slot took the old primary
    // Nothing else of the entry moved.
    std::vector<uint8_t> expected = before;
    sk::put_be32(expected.data() + 138, 0xFFFFFFFEu);
    sk::put_be32(expected.data() + DOS_MNT_PART + uid_at + 4, 0xFFFFFFFEu);
    sk::put_be32(expected.data() + DOS_MNT_PART + uid_at + 16, 100u);
    EXPECT_EQ(held_bytes('e'), expected);
}

TEST_F(Skconfig, HelpAndBannerNeedNoRedirector) {
    // With the driver stopped, a form that succeeds below cannot have depended on its answer.
    driver_.stop();
    tooltest::Run r = run("skconfig", {"-?"});
    EXPECT_EQ(r.status, 0);
    // The whole list is compared here, so an extra or missing help line fails, unlike the in_order
    // checks of the table.
    EXPECT_EQ(message_numbers(r.out),
              (std::vector<int>{770, 771, 774, 778, 779, 780, 781, 783, 784, 785, 786, 787, 788}));
    r = run("skconfig", {"?x"});
    EXPECT_EQ(r.status, 0);
    r = run("skconfig", {"-VERSION"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("SKCONFIG 4.00"), std::string::npos) << r.out;
    // The value itself is acceptable, so the failure comes from the absent redirector alone.
    r = run("skconfig", {"-t", "5"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(message_numbers(r.out), (std::vector<int>{607})) << r.out;  // no redirector answers
}

}  // namespace
