#include "collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each string sorts after the one before it.
const char* const kOrder[] = {
    "",
    " lead",
    "!bang",
    "(paren",
    ".dot",
    "_under",
    "~tilde",
    "\x80" "euro",
    "+plus",
    "=equals",
    "0",
    "10",
    "2",
    "a",
    "A",
    "\xE1",  // a acute
    "\xC1",  // A acute
    "ab",
    "ae",
    "\xE6",  // ae ligature: the same letters, then its own byte
    "af",
    "comp.lang.c",
    "comp.lang.c++",
    "comp.lang.pascal",
    "Conn 10",
    "conn 2",  // case only breaks ties: the digit decides first
    "Conn 2",
    "coop",
    "co-op",  // the hyphen only after everything else
    "cop",
    "zebra",
    "\xB5",  // micro sign after the letters
};

TEST(Collation, OrdersATableAsWindowsDoes) {
    constexpr size_t n = sizeof kOrder / sizeof kOrder[0];
    for (size_t i = 0; i + 1 < n; ++i) {
        EXPECT_LT(lstrcmp(kOrder[i], kOrder[i + 1]), 0) << "\"" << kOrder[i] << "\" before \"" << kOrder[i + 1] << "\"";
        EXPECT_GT(lstrcmp(kOrder[i + 1], kOrder[i]), 0) << kOrder[i + 1];
    }
    std::vector<std::string> shuffled(kOrder, kOrder + n);
    std::reverse(shuffled.begin(), shuffled.end());
    std::sort(shuffled.begin(), shuffled.end(),
              [](const std::string& a, const std::string& b) { return lstrcmp(a.c_str(), b.c_str()) < 0; });
    for (size_t i = 0; i < n; ++i) EXPECT_EQ(shuffled[i], kOrder[i]);
}

TEST(Collation, IgnoringCaseKeepsAccentsAndHyphens) {
    EXPECT_EQ(lstrcmpi("Comp.Lang.C", "comp.lang.c"), 0);
    EXPECT_EQ(lstrcmpi("\xC9T\xC9", "\xE9t\xE9"), 0);  // accented capitals fold too
    EXPECT_NE(lstrcmpi("e", "\xE9"), 0);
    EXPECT_LT(lstrcmpi("coop", "CO-OP"), 0);
    EXPECT_LT(lstrcmpi("Conn 10", "conn 2"), 0);
    EXPECT_EQ(lstrcmp("same", "same"), 0);
    EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}

TEST(Collation, PlainStringCalls) {
    char buf[8];
    EXPECT_EQ(lstrcpyn(buf, "truncated", 5), buf);
    EXPECT_STREQ(buf, "trun");
    lstrcpy(buf, "ab");
    lstrcat(buf, "cd");
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(lstrlen(buf), 4);
    EXPECT_EQ(lstrlen(nullptr), 0);
}

}  // namespace
