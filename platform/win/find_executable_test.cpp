/*
 * Runs FindExecutable over a temporary machine with a few files and three associations, and checks
 * split_program on plain strings. The fixture writes the files and the [Extensions] entries before
 * the table of cases is run.
 */
#include "find_executable.h"

#include "dos_drives.h"
#include "machine.h"
#include "profiles.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class FindExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::reset_drive_state();
        fs::create_directories(machine::drive_root('c') / "decoded");
        // One byte is enough, as the lookup tests whether a file exists and does not read it.
        for (const char* f : {"pic.gif", "notes.txt", "tool.exe", "data.xyz", "noext"})
            std::ofstream(machine::drive_root('c') / "decoded" / f) << "x";
        std::ofstream(machine::windows_dir() / "viewer.exe") << "x";
        ASSERT_TRUE(WriteProfileString("Extensions", "gif", "viewer.exe ^.gif"));
        // The fixture creates no testdll.dll, so this association can only be met through the
        // installed modules.
        ASSERT_TRUE(WriteProfileString("Extensions", "txt", "testdll.dll ^.txt"));
        ASSERT_TRUE(WriteProfileString("Extensions", "xyz", "absent.exe ^.xyz"));
    }
    // As a member it is constructed before SetUp runs, so it is in place when the drive root is
    // asked for.
    machine::TempMachine m_;
};

TEST_F(FindExecutableTest, AnswersByTable) {
    struct Case {
        const char* file;
        const char* dir;
        HINSTANCE code;
        const char* program;
    } cases[] = {
        {"pic.gif", "C:\\DECODED", 33, "C:\\WINDOWS\\VIEWER.EXE"},
        {"C:\\decoded\\notes.txt", nullptr, 33, "C:\\WINDOWS\\SYSTEM\\TESTDLL.DLL"},  // an installed module
        {"tool.exe", "c:\\decoded", 33, "C:\\DECODED\\TOOL.EXE"},
        {"data.xyz", "c:\\decoded", SE_ERR_FNF, ""},     // the program is missing
        {"noext", "c:\\decoded", SE_ERR_NOASSOC, ""},
        {"gone.gif", "c:\\decoded", SE_ERR_FNF, ""},
        {"x.gif", "c:\\nodir", SE_ERR_PNF, ""},
    };
    for (const Case& c : cases) {
        // The filler shows that a failing call empties the buffer instead of leaving it alone.
        char result[144] = "junk";
        EXPECT_EQ(FindExecutable(c.file, c.dir, result), c.code) << c.file;
        EXPECT_STREQ(result, c.program) << c.file;
    }
}

TEST(SplitProgram, TakesTheProgramAndTheTail) {
    std::string program, tail;
    // Blanks before the tail are dropped, but the two inside it stay.
    win::split_program("  viewer.exe   c:\\pic.gif  x", program, tail);
    EXPECT_EQ(program, "viewer.exe");
    EXPECT_EQ(tail, "c:\\pic.gif  x");
    win::split_program("\"c:\\my apps\\v.exe\" a", program, tail);
    EXPECT_EQ(program, "c:\\my apps\\v.exe");
    EXPECT_EQ(tail, "a");
    win::split_program("spooler.exe", program, tail);
    EXPECT_EQ(program, "spooler.exe");
    EXPECT_EQ(tail, "");
}

}  // namespace
