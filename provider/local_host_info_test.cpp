/*
 * Exercises the calls that fill an SK_INFO from the machine's name, TCP/IP and time-zone settings.
 * Each case first stands up a temporary machine, then writes the registry values it needs, runs
 * the call on a local record and reads the fields back. The name tests wrap that machine in Host,
 * which also keeps the socket library started for the length of the case. Fields are often preset
 * to a marker, so that a value left alone can be told from one cleared.
 */
#include "local_host_info.h"

#include "machine.h"
#include "registry.h"
#include "registry_settings.h"
#include "scripted_boxes.h"
#include "temp_machine.h"
#include "winsock_faults.h"
#include "winsock_startup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace sknp32;

namespace {

// Opens the key, creating it when absent, and writes one value unless name is null. The ASSERT
// checks return from this helper only: the calling test records the failure and goes on.
void put(const char* key, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY h = 0;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr), 0);
    if (name) {
        ASSERT_EQ(RegSetValueExA(h, name, 0, type, static_cast<const BYTE*>(data), size), 0);
    }
    RegCloseKey(h);
}
// The size counts the closing null, as REG_SZ data does: "-120" is written as 5 bytes.
void put_sz(const char* key, const char* name, const char* text) {
    put(key, name, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}
// With no value name, put stops after creating the key, which gives a case the key without the
// value it looks for.
void make_key(const char* key) { put(key, nullptr, 0, nullptr, 0); }

// A machine with the socket library started and the host's name set.
struct Host {
    // The member m is built before this body runs, so the host name and the key are set with the
    // temporary machine already in place. The checks are EXPECT because ASSERT returns a
    // value-less result, which a constructor does not allow.
    explicit Host(const char* name) {
        EXPECT_TRUE(machine::set_setting("winsock.hostname", name));
        winsock::WSADATA data;
        EXPECT_EQ(winsock::WSAStartup(winsock::MAKEWORD(1, 1), &data), 0);
        make_key(kMstcpKey);
    }
    // Runs before m is destroyed, so the socket library is shut down while the temporary machine
    // still exists.
    ~Host() { winsock::WSACleanup(); }
    // The machine's own hosts file, which look-ups read before any name server.
    void hosts_file(const std::string& text) {
        std::filesystem::create_directories(m.dir() / "WINDOWS");
        std::ofstream(m.dir() / "WINDOWS" / "HOSTS") << text;
    }
    machine::TempMachine m;
};

sk::SK_INFO info_with(uint16_t flags, const char* domain) {
    sk::SK_INFO info{};
    info.flags.set(flags);
    sk::set_domain_name(info, domain);
    return info;
}

// One row: the inputs from host name, driver record and registry, then the two fields expected.
// domain_name is expected with its leading dot.
struct NameCase {
    const char* host;
    uint16_t flags;
    const char* driver_domain;
    const char* registry_domain;  // null: no "Domain" value
    const char* local_name;
    std::string domain_name;
};

TEST(SetLocalHostInfo, SplitsTheNameAndTakesTheDomainWhereTheDriverHasNone) {
    const std::string long_domain(70, 'd');
    const std::string dotted_long = "." + long_domain;
    // The dot counts towards the 64 characters kept: 1 dot and 63 of the 70 letters. The registry
    // text gives the same result with or without its own dot.
    const std::string cut = "." + long_domain.substr(0, 63);
    // Rows two to four fix the order of sources. Without SKF_WINDOWS_TCPIP the driver's
    // .driver.net beats the host name's .example.com; with the flag the host name's domain wins. A
    // host name without a dot has none to offer, so even with the flag .driver.net stays, ahead of
    // the registry's corp.org.
    const NameCase cases[] = {
        {"alpha.example.com", 0, "", nullptr, "alpha", ".example.com"},
        {"alpha.example.com", 0, ".driver.net", "corp.org", "alpha", ".driver.net"},
        {"alpha.example.com", sk::SKF_WINDOWS_TCPIP, ".driver.net", nullptr, "alpha", ".example.com"},
        {"alpha", sk::SKF_WINDOWS_TCPIP, ".driver.net", "corp.org", "alpha", ".driver.net"},
        {"alpha", 0, "", "corp.org", "alpha", ".corp.org"},
        {"alpha", 0, "", ".corp.org", "alpha", ".corp.org"},
        {"alpha", 0, "", long_domain.c_str(), "alpha", cut},
        {"alpha", 0, "", dotted_long.c_str(), "alpha", cut},
    };
    for (const NameCase& c : cases) {
        // A new machine for each row, so a "Domain" written for one row cannot answer for the
        // next.
        Host host(c.host);
        if (c.registry_domain) put_sz(kMstcpKey, "Domain", c.registry_domain);
        sk::SK_INFO info = info_with(c.flags, c.driver_domain);
        ASSERT_TRUE(SetLocalHostInfo(info)) << c.host;
        EXPECT_EQ(sk::field_text(info.local_name), c.local_name) << c.host << " " << c.driver_domain;
        EXPECT_EQ(sk::field_text(info.domain_name), c.domain_name) << c.host << " " << c.driver_domain;
    }
}

TEST(SetLocalHostInfo, WithNoDomainAnywhereTheNameBecomesItsAddressWhenItResolves) {
    {
        Host host("localhost");
        host.hosts_file("127.0.0.1 localhost\n");
        // The zeroed record, the undotted name and the absent "Domain" value together leave no
        // source for a domain.
        sk::SK_INFO info{};
        ASSERT_TRUE(SetLocalHostInfo(info));
        EXPECT_EQ(sk::field_text(info.local_name), "127.0.0.1");
        EXPECT_EQ(sk::field_text(info.domain_name), "");
    }
    {
        Host host("sk-no-such-host-x");
        // Forces the look-up to fail, so the outcome does not hang on the network of the machine
        // running the test. The name must then stay as it is.
        winsock::set_host_lookup_failure(winsock::WSAHOST_NOT_FOUND);
        sk::SK_INFO info{};
        ASSERT_TRUE(SetLocalHostInfo(info));
        winsock::set_host_lookup_failure(0);
        EXPECT_EQ(sk::field_text(info.local_name), "sk-no-such-host-x");
    }
}

TEST(SetLocalHostInfo, FailsWithItsTextWhenTheHostNameCannotBeHad) {
    Host host(std::string(40, 'h').c_str());  // longer than local_name holds
    win::ScriptedBoxes boxes({IDOK});
    sk::SK_INFO info{};
    // A marker: the failed call must leave the earlier name in place, not an empty or cut one.
    sk::set_local_name(info, "before");
    EXPECT_FALSE(SetLocalHostInfo(info));
    ASSERT_EQ(boxes.journal().size(), 1u);
    EXPECT_EQ(boxes.journal()[0].text, "Could not get local hostname\n");
    EXPECT_EQ(sk::field_text(info.local_name), "before");
}

uint32_t slot(const sk::SK_INFO& info, int i) { return info.dns_server[i].get(); }

TEST(SetNameServers, FillsTheSlotsInOrderAndClearsTheRest) {
    struct Case {
        const char* text;  // null: no value
        uint32_t slots[3];
    } cases[] = {
        {"10.0.0.1,10.0.0.2", {0x0A000001, 0x0A000002, 0}},
        {"10.0.0.1,10.0.0.2,10.0.0.3,10.0.0.4", {0x0A000001, 0x0A000002, 0x0A000003}},
        {"bogus,10.0.0.3", {0, 0x0A000003, 0}},
        {"", {0, 0, 0}},
        {nullptr, {9, 9, 9}},
    };
    for (const auto& c : cases) {
        machine::TempMachine m;
        make_key(kMstcpKey);
        if (c.text) put_sz(kMstcpKey, "NameServer", c.text);
        sk::SK_INFO info{};
        // The preset 9 tells a cleared slot from an untouched one: an empty value gives three
        // zeros, a missing value leaves three nines.
        for (auto& s : info.dns_server) s.set(9);
        SetNameServers(info);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(slot(info, i), c.slots[i]) << (c.text ? c.text : "(none)") << i;
    }
}

TEST(GetTimeZoneInfo, BinaryBiasAndDaylightValues) {
    machine::TempMachine m;
    int32_t bias = 300, daylight = -60;
    put(kTimeZoneKey, "Bias", REG_BINARY, &bias, 4);
    put(kTimeZoneKey, "DaylightBias", REG_BINARY, &daylight, 4);
    sk::SK_INFO info{};
    // An unrelated flag set beforehand shows that SKF_DAYLIGHT is added to the flags rather than
    // replacing them.
    info.flags.set(sk::SKF_SYMLINKS);
    TimeZoneFound found = GetTimeZoneInfo(info);
    EXPECT_TRUE(found.bias);
    EXPECT_TRUE(found.daylight);
    EXPECT_EQ(info.tmoffset.get_signed(), 300);
    EXPECT_EQ(info.flags.get(), sk::SKF_SYMLINKS | sk::SKF_DAYLIGHT);
}

TEST(GetTimeZoneInfo, AMissingDaylightValueLeavesTheFlag) {
    machine::TempMachine m;
    // The offset may also be stored as text, sign included; the binary form is covered by the test
    // above.
    put_sz(kTimeZoneKey, "Bias", "-120");
    sk::SK_INFO info{};
    info.flags.set(sk::SKF_DAYLIGHT);
    TimeZoneFound found = GetTimeZoneInfo(info);
    EXPECT_TRUE(found.bias);
    EXPECT_FALSE(found.daylight);
    EXPECT_EQ(info.tmoffset.get_signed(), -120);
    EXPECT_EQ(info.flags.get(), sk::SKF_DAYLIGHT);
}

TEST(GetTimeZoneInfo, ABadBiasTextKeepsTheDriversOffset) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes({IDOK});
    put_sz(kTimeZoneKey, "Bias", "40000");
    // A refused "Bias" does not stop this value from being read. Its zero clears the preset flag,
    // yet found.daylight is true: it reports that the value was found, not that daylight time
    // applies.
    put_sz(kTimeZoneKey, "DaylightBias", "0");
    sk::SK_INFO info{};
    info.tmoffset.set(60);
    info.flags.set(sk::SKF_DAYLIGHT);
    TimeZoneFound found = GetTimeZoneInfo(info);
    EXPECT_FALSE(found.bias);
    EXPECT_TRUE(found.daylight);
    EXPECT_EQ(info.tmoffset.get(), 60);
    EXPECT_EQ(info.flags.get(), 0);
    ASSERT_EQ(boxes.journal().size(), 1u);
    EXPECT_EQ(boxes.journal()[0].text, "The registry entry Bias is set to an invalid value.\n");
}

}  // namespace
