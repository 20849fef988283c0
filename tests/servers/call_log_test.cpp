/*
 * Checks the escaping on its own, then a complete line through CallLine and the parser, and last
 * the input that must be refused or kept unchanged.
 */
#include "call_log.h"

#include <gtest/gtest.h>

namespace testservers {
namespace {

TEST(CallLog, EscapesBlanksPercentAndControlBytes) {
  EXPECT_EQ(escape_log_value("Halcyra  Skerryvane"), "Halcyra%20%20Skerryvane");
  EXPECT_EQ(escape_log_value("50%"), "50%25");
  // The length of 4 covers the letter a, the line feed, the letter b and the byte 01h.
  EXPECT_EQ(escape_log_value(std::string("a\nb\x01", 4)), "a%0Ab%01");
  EXPECT_EQ(escape_log_value("x=y"), "x=y");
}

TEST(CallLog, LineRoundTripsThroughTheParser) {
  CallLine line("pcnfsd", 2, "AUTH", "udp");
  // The comment value holds a blank, '=' and '%' together. It is written as a%20b=c%25, and its
  // '=' must not be taken for the end of the key.
  line.add("auth", "none").add("user", "alice").add("comment", "a b=c%").add("empty", "")
      .add("status", 0);
  CallRecord rec;
  ASSERT_TRUE(parse_call_line(line.text(), rec));
  EXPECT_EQ(rec.program, "pcnfsd");
  EXPECT_EQ(rec.version, 2);
  EXPECT_EQ(rec.procedure, "AUTH");
  EXPECT_EQ(rec.transport, "udp");
  EXPECT_EQ(rec.get("comment"), "a b=c%");
  EXPECT_TRUE(rec.has("empty"));
  EXPECT_EQ(rec.get("empty"), "");
  EXPECT_EQ(rec.get("status"), "0");
  EXPECT_FALSE(rec.has("missing"));
}

TEST(CallLog, MalformedLinesAreRefused) {
  CallRecord rec;
  // A marker value that would be lost if a failed parse wrote to rec.
  rec.program = "kept";
  for (const char* bad : {"", "pcnfsd 2 AUTH", "pcnfsd x AUTH udp", "pcnfsd 2 AUTH udp noequals",
                          "pcnfsd 2 AUTH udp =value"}) {
    EXPECT_FALSE(parse_call_line(bad, rec)) << bad;
    EXPECT_EQ(rec.program, "kept");
  }
}

TEST(CallLog, BrokenEscapeIsKeptAsWritten) {
  EXPECT_EQ(unescape_log_value("%4"), "%4");
  EXPECT_EQ(unescape_log_value("%zz1"), "%zz1");
  EXPECT_EQ(unescape_log_value("%41%42"), "AB");
}

}  // namespace
}  // namespace testservers
