/*
 * Checks the packed version, the directory calls with their size rules, the mapping of DOS paths
 * to host paths and the debug log, each on a temporary machine.
 */
#include "system_info.h"

#include "debug.h"
#include "dos_path.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(SystemInfo, VersionIsWindows95UnlessTheMachineSaysOtherwise) {
    machine::TempMachine m;
    EXPECT_EQ(GetVersion(), 0x83B60004u);
    ASSERT_TRUE(machine::set_setting("windows.version", "3.95"));
    // The mask drops the build bits and keeps the high bit and both version bytes.
    EXPECT_EQ(GetVersion() & 0x8000FFFFu, 0x80005F03u);
    ASSERT_TRUE(machine::set_setting("windows.version", "3.10"));
    // Minor 10 is 0x0A in the second byte, above major 3.
    EXPECT_EQ(GetVersion() & 0xFFFFu, 0x0A03u);
}

TEST(SystemInfo, DirectoriesAndTheirSizes) {
    machine::TempMachine m;
    char buf[32];
    EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), 10u);
    EXPECT_STREQ(buf, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectoryA(buf, 5), 18u);  // too small: size needed with the NUL
    EXPECT_EQ(win::host_path("c:\\windows\\Spool\\x"), machine::windows_dir() / "Spool" / "x");
    // Going up past the root of a drive stays at the root.
    EXPECT_EQ(win::host_path("D:\\a\\..\\..\\b"), machine::drive_root('d') / "b");
}

TEST(Debug, OutputDebugStringAppendsToTheLog) {
    machine::TempMachine m;
    OutputDebugStringA("one\n");
    OutputDebugStringA("two\n");
    std::ifstream in(machine::path("debug.log"));
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "one\ntwo\n");
}

}  // namespace
