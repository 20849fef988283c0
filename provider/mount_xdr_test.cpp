// The export list filter: what it decodes, how it breaks off, and that a
// long list costs no stack.
#include "mount_xdr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace mountproto;

namespace {

// The defaulted comparison covers the directory and the groups in order, which lets the tests
// compare whole lists at once.
struct Export {
    std::string dir;
    std::vector<std::string> groups;
    bool operator==(const Export&) const = default;
};

// The wire form, written by hand (RFC 4506: 32-bit big-endian words,
// strings padded to four bytes).
class Wire {
public:
    // Highest byte first: 1 becomes 00 00 00 01.
    Wire& word(uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<char>(v >> s));
        return *this;
    }
    // The length word counts the text without its padding: "/home" takes 4 + 5 + 3 = 12 bytes.
    // Padding goes by the size of the whole buffer, which works because every earlier piece ended
    // on a multiple of four.
    Wire& text(const std::string& s) {
        word(static_cast<uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        while (bytes.size() % 4) bytes.push_back('\0');
        return *this;
    }
    // A 1 precedes each export and each group, and a 0 closes each group chain and then the list.
    // An export "/b" without groups takes 16 bytes: the 1, the length 2, the padded text and the
    // 0.
    Wire& exports(const std::vector<Export>& list) {
        for (const auto& e : list) {
            word(1).text(e.dir);
            for (const auto& g : e.groups) word(1).text(g);
            word(0);
        }
        return word(0);
    }
    std::vector<char> bytes;
};

// Takes the bytes by value because the XDR stream wants a writable buffer. The list is copied to
// out even when decoding failed, which also proves that a partial list can be walked to its end.
bool decode(std::vector<char> bytes, std::vector<Export>& out) {
    XDR x;
    xdrmem_create(&x, bytes.data(), static_cast<u_int>(bytes.size()), XDR_DECODE);
    exportnode* list = nullptr;
    const bool ok = xdr_exports(&x, &list);
    for (const exportnode* e = list; e; e = e->ex_next) {
        // A record that broke off before its text was read has a null string, shown here as
        // "<null>".
        Export got{e->ex_dir ? e->ex_dir : "<null>", {}};
        for (const groupnode* g = e->ex_groups; g; g = g->gr_next) got.groups.push_back(g->gr_name ? g->gr_name : "<null>");
        out.push_back(got);
    }
    // Runs after success and failure alike; the filter must leave the head null once the nodes are
    // gone.
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_exports), reinterpret_cast<char*>(&list));
    EXPECT_EQ(list, nullptr);
    return ok;
}

TEST(MountXdr, DecodesExportsWithTheirGroupsInOrder) {
    const std::vector<Export> sent = {{"/export", {}}, {"/home", {"staff", "wheel"}}, {"D:\\DATA", {"pc"}}};
    std::vector<Export> got;
    ASSERT_TRUE(decode(Wire().exports(sent).bytes, got));
    EXPECT_EQ(got, sent);
}

TEST(MountXdr, AnEmptyListIsNoList) {
    std::vector<Export> got;
    ASSERT_TRUE(decode(Wire().word(0).bytes, got));
    EXPECT_TRUE(got.empty());
}

TEST(MountXdr, EncodesWhatItDecodes) {
    const std::vector<Export> sent = {{"/a", {"g1", "g2"}}, {"/b", {}}};
    const std::vector<char> wire = Wire().exports(sent).bytes;
    // The stream works on a copy, so that wire stays untouched for the comparison.
    std::vector<char> copy = wire;
    XDR in;
    xdrmem_create(&in, copy.data(), static_cast<u_int>(copy.size()), XDR_DECODE);
    exportnode* list = nullptr;
    ASSERT_TRUE(xdr_exports(&in, &list));
    // Exactly the size of the input, so an encoder that wrote even one word more would fail.
    std::vector<char> out(wire.size());
    XDR enc;
    xdrmem_create(&enc, out.data(), static_cast<u_int>(out.size()), XDR_ENCODE);
    EXPECT_TRUE(xdr_exports(&enc, &list));
    EXPECT_EQ(XDR_GETPOS(&enc), wire.size());
    EXPECT_EQ(out, wire);
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_exports), reinterpret_cast<char*>(&list));
}

// A list long enough that walking it by recursion would cost megabytes of
// stack under the sanitizers.
TEST(MountXdr, AHundredThousandExportsDecodeInALoop) {
    std::vector<Export> sent;
    for (int i = 0; i < 100000; ++i) sent.push_back({"/e" + std::to_string(i), {"g"}});
    std::vector<Export> got;
    ASSERT_TRUE(decode(Wire().exports(sent).bytes, got));
    ASSERT_EQ(got.size(), sent.size());
    EXPECT_EQ(got.back(), sent.back());
}

TEST(MountXdr, EveryCutOfAListFailsAndLeavesNothingBehind) {
    const std::vector<char> whole = Wire().exports({{"/export", {"staff"}}, {"/home", {"a", "b"}}}).bytes;
    // Cuts at each byte, so the breaks fall inside words, texts and padding. The longest cut lacks
    // only the last byte of the closing 0 and must still fail.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<Export> got;
        EXPECT_FALSE(decode(std::vector<char>(whole.begin(), whole.begin() + static_cast<long>(n)), got)) << n;
    }
}

// Tries both names at their limits, 1024 and 255, and then each one character past. The "/first"
// export ahead of them means that a refusal comes with a finished record already in the list,
// which must be freed too.
TEST(MountXdr, NamesPastTheProtocolsLimitsAreRefused) {
    struct Case {
        std::string dir, group;
        bool ok;
    } cases[] = {
        {std::string(1024, 'd'), std::string(255, 'g'), true},
        {std::string(1025, 'd'), "g", false},
        {"/d", std::string(256, 'g'), false},
    };
    for (const auto& c : cases) {
        std::vector<Export> got;
        EXPECT_EQ(decode(Wire().exports({{"/first", {}}, {c.dir, {c.group}}}).bytes, got), c.ok)
            << c.dir.size() << " " << c.group.size();
    }
}

TEST(MountXdr, AnyNonZeroWordCountsAsOneMore) {
    // RFC 4506 booleans are 0 or 1; a server that sends 2 gets the reading
    // libtirpc gives every boolean.
    std::vector<Export> got;
    // The 2 announces an export, the first 0 ends its groups and the second ends the list.
    ASSERT_TRUE(decode(Wire().word(2).text("/x").word(0).word(0).bytes, got));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].dir, "/x");
}

}  // namespace
