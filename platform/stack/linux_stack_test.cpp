// The readers of the Linux stack's tables, on texts of their format.
#include "linux_stack.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using stack::detail::snmp_value;
using stack::detail::sockstat_value;

// CurrEstab is the ninth name of its line and 7 the ninth value, so a lookup that slips by one
// column gives 15 or 12874 instead.
const char kSnmp[] =
    "Ip: Forwarding DefaultTTL InReceives\n"
    "Ip: 2 64 2009532\n"
    "Tcp: RtoAlgorithm RtoMin RtoMax MaxConn ActiveOpens PassiveOpens AttemptFails EstabResets CurrEstab InSegs\n"
    "Tcp: 1 200 120000 -1 5709 80 5612 15 7 12874\n"
    "Udp: InDatagrams NoPorts\n"
    "Udp: 2002221 2821\n";

// The TCP line has an orphan field and the UDP line has none, which lets a test show that a search
// stays on its own protocol's line.
const char kSockstat[] =
    "sockets: used 22\n"
    "TCP: inuse 2 orphan 0 tw 2 alloc 8 mem 90\n"
    "UDP: inuse 1 mem 0\n"
    "RAW: inuse 0\n";

TEST(LinuxStackTables, SnmpValueIsTheNumberUnderItsFieldName) {
    EXPECT_EQ(snmp_value(kSnmp, "Tcp", "CurrEstab"), 7);
    // The reader passes negative values through; they become 0 only later, when the view is
    // filled.
    EXPECT_EQ(snmp_value(kSnmp, "Tcp", "MaxConn"), -1);
    EXPECT_EQ(snmp_value(kSnmp, "Udp", "NoPorts"), 2821);
    EXPECT_EQ(snmp_value(kSnmp, "Ip", "Forwarding"), 2);
}

TEST(LinuxStackTables, SnmpWithoutTheProtocolFieldOrNumberGivesNothing) {
    EXPECT_FALSE(snmp_value(kSnmp, "Icmp", "InMsgs"));
    EXPECT_FALSE(snmp_value(kSnmp, "Tcp", "NoSuchField"));
    EXPECT_FALSE(snmp_value(kSnmp, "Tc", "CurrEstab"));  // the label is the whole word
    EXPECT_FALSE(snmp_value("Tcp: CurrEstab InSegs\nTcp: 7\n", "Tcp", "InSegs"));  // value line too short
    EXPECT_FALSE(snmp_value("Tcp: CurrEstab\nTcp: 7x\n", "Tcp", "CurrEstab"));
    // The line after the names carries another protocol's label, so its 7 must not be taken as a
    // Tcp value.
    EXPECT_FALSE(snmp_value("Tcp: CurrEstab\nUdp: 7\n", "Tcp", "CurrEstab"));  // no value line
    EXPECT_FALSE(snmp_value("Tcp: CurrEstab\n", "Tcp", "CurrEstab"));
    EXPECT_FALSE(snmp_value("", "Tcp", "CurrEstab"));
}

TEST(LinuxStackTables, SockstatValueFollowsItsName) {
    EXPECT_EQ(sockstat_value(kSockstat, "sockets", "used"), 22);
    EXPECT_EQ(sockstat_value(kSockstat, "TCP", "inuse"), 2);
    EXPECT_EQ(sockstat_value(kSockstat, "TCP", "mem"), 90);
    EXPECT_EQ(sockstat_value(kSockstat, "UDP", "inuse"), 1);
    // A present 0 is an answer and differs from nothing, which would not compare equal here.
    EXPECT_EQ(sockstat_value(kSockstat, "RAW", "inuse"), 0);
    EXPECT_FALSE(sockstat_value(kSockstat, "FRAG", "inuse"));
    EXPECT_FALSE(sockstat_value(kSockstat, "UDP", "orphan"));
    EXPECT_FALSE(sockstat_value("UDP: inuse\n", "UDP", "inuse"));
    // A lone minus sign has no digits, so it is no number.
    EXPECT_FALSE(sockstat_value("UDP: inuse -\n", "UDP", "inuse"));
}

// Runs against the live machine, so only values that any working system has are checked. The
// socket counts may rightly be 0, which is also what an unreadable table gives.
TEST(LinuxStackTables, ThisMachinesTablesAnswer) {
    const auto v = stack::detail::read_linux_stack();
    EXPECT_GT(v.receive_buffer, 0u);
    EXPECT_TRUE(v.up_ms.has_value());
}

}  // namespace
