// "Servers": a host is found without regard to case, added once, and the
// text never passes 1023 characters.
#include "server_list.h"

#include "registry_settings.h"
#include "scripted_boxes.h"
#include "sknp32_test_support.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

using namespace sknp32;

namespace {

// Reads the value without the provider's helpers and with a buffer well above 1024, so a list
// grown too long would be seen. "?" stands for a missing key or value and thus differs from an
// empty list.
std::string servers() {
    HKEY h = 0;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSkerryConfigKey, 0, KEY_READ, &h) != 0) return "?";
    std::string buf(4096, '\0');
    DWORD type = 0, size = static_cast<DWORD>(buf.size() - 1);
    LONG e = RegQueryValueExA(h, kServersValue, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size);
    RegCloseKey(h);
    return e == 0 ? std::string(buf.c_str()) : "?";
}

TEST(ServerList, NamesCompareWithoutCaseAndAnEmptyNameEndsTheList) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes;
    sknp32_test::reg_sz(kSkerryConfigKey, kServersValue, "alpha Beta  gamma");
    EXPECT_TRUE(IsNameInServerList("ALPHA"));
    EXPECT_TRUE(IsNameInServerList("beta"));
    // The name is in the text, but behind two blanks, where the search has already ended.
    EXPECT_FALSE(IsNameInServerList("gamma"));
    // The beginning of a listed name is no match.
    EXPECT_FALSE(IsNameInServerList("alph"));
    AddNameToServerList("delta");
    EXPECT_EQ(servers(), "alpha Beta  gamma delta");
}

TEST(ServerList, TheListStopsShortOf1024) {
    machine::TempMachine m;
    win::ScriptedBoxes boxes;
    // The value must exist, even if empty, because nothing is added to one that cannot be read. An
    // empty list also gets no leading blank.
    sknp32_test::reg_sz(kSkerryConfigKey, kServersValue, "");
    AddNameToServerList("first");
    EXPECT_EQ(servers(), "first");
    const std::string at1020 = std::string(1020, 'h');
    sknp32_test::reg_sz(kSkerryConfigKey, kServersValue, at1020.c_str());
    AddNameToServerList("xy");  // 1020 + 1 + 2 = 1023 characters
    EXPECT_EQ(servers().size(), 1023u);
    const std::string at1022(1022, 'h');
    sknp32_test::reg_sz(kSkerryConfigKey, kServersValue, at1022.c_str());
    // 1022 characters, the blank and "x" would make 1024, one more than allowed, so the text stays
    // as it was.
    AddNameToServerList("x");
    EXPECT_EQ(servers(), at1022);
}

}  // namespace
