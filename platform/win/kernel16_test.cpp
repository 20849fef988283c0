// The 16-bit names reach the same calls as the 32-bit ones.
#include "kernel16.h"

#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(Kernel16, SixteenBitNamesReachTheSameCalls) {
    machine::TempMachine m;
    char buf[32];
    EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 10u);
    EXPECT_STREQ(buf, "C:\\WINDOWS");
    EXPECT_EQ(GetSystemDirectory(buf, 5), 18u) << "the size needed";
    OutputDebugString("sixteen\n");
    std::ifstream in(machine::path("debug.log"));
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "sixteen\n");
    HINSTANCE dll = LoadLibrary("TESTDLL.DLL");
    ASSERT_GE(dll, HINSTANCE_ERROR);
    EXPECT_EQ(LoadString(dll, 100, buf, sizeof buf), 8);
    EXPECT_STREQ(buf, "dll text");
    EXPECT_EQ(GetModuleHandle("testdll"), dll);
    FreeLibrary(dll);
}

}  // namespace
