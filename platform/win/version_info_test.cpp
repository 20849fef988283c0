/*
 * Tests the version calls on a temporary machine, and the resource walk on bytes built in memory.
 * The first test follows the whole path from a DOS name through the module's file to single
 * values. The directory test runs several searches over the same buffers and machine, so its steps
 * depend on their order.
 */
#include "version_info.h"

#include "dos_drives.h"
#include "machine.h"
#include "modules.h"
#include "temp_machine.h"
#include "version_resource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class VersionInfo : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp runs, so the temporary machine already
    // exists when the drive state is reset.
    void SetUp() override { dos::reset_drive_state(); }
    machine::TempMachine m_;
};

TEST_F(VersionInfo, ReadsTheResourceFromTheModulesFile) {
    DWORD handle = 99;
    DWORD size = GetFileVersionInfoSize("C:\\WINDOWS\\SYSTEM\\TESTDLL.DLL", &handle);
    ASSERT_GT(size, 52u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> data(size);
    // The size came from a full path, the data from a bare name in another case; both must lead to
    // the same resource.
    ASSERT_TRUE(GetFileVersionInfo("testdll.dll", 0, size, data.data()));
    void* value = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValue(data.data(), "\\", &value, &len));
    ASSERT_EQ(len, sizeof(win::FixedFileInfo));
    win::FixedFileInfo fixed{};
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, win::kFixedFileInfoSignature);
    EXPECT_EQ(fixed.dwFileVersionMS, (2u << 16) | 11u);
    EXPECT_EQ(fixed.dwFileVersionLS, (3u << 16) | 7u);
    ASSERT_TRUE(VerQueryValue(data.data(), "\\StringFileInfo\\040904e4\\companyname", &value, &len));
    EXPECT_STREQ(static_cast<const char*>(value), "Skerryvane test");
    EXPECT_EQ(len, 16u);
    ASSERT_TRUE(VerQueryValue(data.data(), "\\VarFileInfo\\Translation", &value, &len));
    EXPECT_EQ(len, 4u);
    EXPECT_FALSE(VerQueryValue(data.data(), "\\StringFileInfo\\040904E4\\Missing", &value, &len));
    EXPECT_EQ(GetFileVersionInfoSize("refuses.dll", &handle), 0u) << "a module without one";
    EXPECT_EQ(GetFileVersionInfoSize("C:\\NOWHERE\\TESTDLL.DLL", &handle), 0u);
}

TEST_F(VersionInfo, FindFileLooksInTheAppThenTheWindowsDirectory) {
    char cur[144], dest[144];
    UINT cur_len = sizeof cur, dest_len = sizeof dest;
    DWORD r = VerFindFile(0, "TESTDLL.DLL", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", cur, &cur_len, dest, &dest_len);
    EXPECT_EQ(r, 0u);
    EXPECT_STREQ(cur, "C:\\WINDOWS\\SYSTEM");
    EXPECT_EQ(cur_len, 18u);
    EXPECT_STREQ(dest, "C:\\WINDOWS\\SYSTEM");
    fs::create_directories(machine::drive_root('c') / "app");
    std::ofstream(machine::windows_dir() / "only.dll") << "x";
    // The lengths are input and output at once, so they are set back before another call.
    cur_len = sizeof cur, dest_len = sizeof dest;
    r = VerFindFile(0, "ONLY.DLL", "C:\\WINDOWS\\", "C:\\APP", cur, &cur_len, dest, &dest_len);
    EXPECT_EQ(r, VFF_CURNEDEST);
    EXPECT_STREQ(cur, "C:\\WINDOWS");
    EXPECT_STREQ(dest, "C:\\APP");
    // Three bytes cannot hold the 17 characters and NUL of the system directory, so 18 comes back.
    // With no copy found, VFF_CURNEDEST stays clear.
    cur_len = sizeof cur, dest_len = 3;
    r = VerFindFile(VFFF_ISSHAREDFILE, "GONE.DLL", "C:\\WINDOWS", "C:\\APP", cur, &cur_len, dest, &dest_len);
    EXPECT_EQ(r, VFF_BUFFTOOSMALL);
    EXPECT_STREQ(cur, "");
    EXPECT_EQ(dest_len, 18u);
    // Repeats the first search with the module taken off the machine.
    machine::set_setting("modules.missing", "testdll.dll");
    cur_len = sizeof cur, dest_len = sizeof dest;
    VerFindFile(0, "TESTDLL.DLL", "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM", cur, &cur_len, dest, &dest_len);
    EXPECT_STREQ(cur, "") << "a module the machine does not have";
}

TEST(VersionResource, MalformedBytesAreRefused) {
    win::VersionFields fields;
    fields.strings = {{"A", "b"}};
    auto bytes = win::build_version_resource(fields);
    const std::uint8_t* v = nullptr;
    size_t n = 0;
    ASSERT_TRUE(win::query_version_value(bytes.data(), bytes.size(), "\\StringFileInfo\\040904E4\\a", v, n));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v), n), std::string("b\0", 2));
    auto broken = bytes;
    // The length's low byte goes from 0x9C to 0xFF: the root claims 255 bytes of 156.
    broken[0] = 0xFF;  // the root claims more than there is
    EXPECT_FALSE(win::query_version_value(broken.data(), broken.size(), "\\", v, n));
    // Every cut, from 0 to 154, is shorter than the root's length of 156, so the root itself is
    // refused.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_FALSE(win::query_version_value(bytes.data(), cut, "\\StringFileInfo\\040904E4\\A", v, n)) << cut;
}

}  // namespace
