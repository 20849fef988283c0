/*
 * Feeds the address parser texts it must take, texts it must refuse and one with words after the
 * address, then checks the dotted formatter. The parser writes into its argument, so each text
 * goes in through a char array and never as a literal.
 */
#include <gtest/gtest.h>

#include "kernel_calls.h"
#include "net_test_peer.h"
#include "resolver.h"

using nettest::ip;

TEST(AddressText, NumericForms) {
    // Missing parts are zeros on the left, so 10.5 is 0.0.10.5. In the comma form 012 is octal and
    // gives 10.
    const struct { const char* text; const char* address; } cases[] = {
        {"10.0.0.1", "10.0.0.1"},
        {"012,0,0,1", "10.0.0.1"},
        {"#0A000001", "10.0.0.1"},
        {"#0a000001", "10.0.0.1"},
        {"10.5", "0.0.10.5"},
        {"1.2.3.4", "1.2.3.4"},
        {"192.168.1.2 rest", "192.168.1.2"},
        {"7\tx", "0.0.0.7"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.text);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", k.text);
        EXPECT_EQ(parse_address_text(buf), ip(k.address));
    }
}

TEST(AddressText, NotAnAddressIsBadFormat) {
    const char* cases[] = {"1234.5", "256.1.1.1", "0.0.0.0", "#0A00001", "#0A0000011", "#0A00000G",
                           "1.2.3.4.5", "1..2", "1.2.", "alpha", "", "8,1", "10.0.0.1x"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%s", text);
        // Cleared for each text, so an error left by the one before can't pass the check.
        kernel_error = 0;
        EXPECT_EQ(parse_address_text(buf), 0u);
        EXPECT_EQ(kernel_error, KERR_BAD_FORMAT);
    }
}

TEST(AddressText, CutsTheCallersTextAtTheFirstBlank) {
    char buf[] = "10.1.2.3 name";
    EXPECT_EQ(parse_address_text(buf), ip("10.1.2.3"));
    EXPECT_STREQ(buf, "10.1.2.3");
}

TEST(AddressText, DottedQuadIsInMemoryOrder) {
    EXPECT_STREQ(format_dotted_quad(ip("192.168.5.7")), "192.168.5.7");
    EXPECT_STREQ(format_dotted_quad(0), "0.0.0.0");
}
