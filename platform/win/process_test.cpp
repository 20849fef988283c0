/*
 * Checks command-line splitting, the program search and process start against a real child
 * program. The child is steered through environment variables and reports its directory, session
 * and arguments in a file, which the tests read after waiting on the process handle. Each test
 * that starts or looks for a program first makes a temporary machine, so that the system directory
 * and drive C belong to that test. Search folders are switched through SK_BIN_PATH, which stays
 * set for the process until it is unset again.
 */
#include "process.h"

#include "handles.h"
#include "last_error.h"
#include "machine.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The child lies in the tests folder beside the build's program folder, so it isn't found through
// SK_BIN_DIR itself.
const fs::path kChild = fs::path(SK_BIN_DIR).parent_path() / "tests" / "skchild";

// A file that can't be opened gives an empty string, so a child that wrote nothing shows up as a
// failed comparison.
std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(CommandLine, SplitsTheWindowsWay) {
    struct Case { const char* line; std::vector<std::string> args; };
    for (const auto& c : std::vector<Case>{
             {"prog a b", {"prog", "a", "b"}},
             {"\"C:\\Program Files\\x.exe\" \"a b\" c", {"C:\\Program Files\\x.exe", "a b", "c"}},
             {"p a\\\\\"b c\" d", {"p", "a\\b c", "d"}},
             {"p a\\\"b", {"p", "a\"b"}},
             {"p a\\b \"\"", {"p", "a\\b", ""}},
             {"  p   ", {"p"}},
         }) {
        EXPECT_EQ(win::split_command_line(c.line), c.args) << c.line;
    }
}

TEST(CreateProcess, FindsAnExeInTheSystemDirectoryAndPassesArguments) {
    machine::TempMachine m;
    // The test program's own directory holds skchild, and comes first; this
    // name lies only in the system directory.
    fs::copy_file(kChild, machine::system_dir() / "sysonly");
    auto out = m.dir() / "out";
    ::setenv("SKCHILD_OUT", out.c_str(), 1);
    ::setenv("SKCHILD_EXIT", "3", 1);
    ::setenv("SK_BIN_PATH", "/nonexistent", 1);  // only the system directory holds it
    EXPECT_EQ(win::find_program("SYSONLY.EXE"), (machine::system_dir() / "sysonly").string());
    EXPECT_EQ(win::find_program("skchild"), kChild.string());  // the program's own directory
    // An array and not a literal, because CreateProcessA takes the command line as writable text.
    char line[] = "SYSONLY.EXE \"one two\" three";
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, "C:\\", nullptr, &pi));
    // The wait must come before the exit code and the report are read; until then the code is
    // STILL_ACTIVE and the file may be incomplete.
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 3u);
    // A zero timeout is enough, as the thread handle shares the process's state.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(pi.hProcess));
    EXPECT_TRUE(CloseHandle(pi.hThread));
    // The closed handle must no longer be known.
    EXPECT_FALSE(CloseHandle(pi.hThread));
    EXPECT_EQ(slurp(out), "cwd=" + machine::drive_root('c').string() +
                              "\nsession_leader=0\narg=SYSONLY.EXE\narg=one two\narg=three\n");
    ::unsetenv("SKCHILD_EXIT");
    ::unsetenv("SK_BIN_PATH");
}

// The build's programs stand for the suite's programs installed in the
// system directory: a path there finds the machine's file first, else the
// build's program; a path anywhere else is that directory only.
TEST(CreateProcess, APathIntoTheSystemDirectoryFindsTheBuildsProgram) {
    machine::TempMachine m;
    const fs::path bin = m.dir() / "bin";
    fs::create_directories(bin);
    fs::copy_file(kChild, bin / "suiteprog");
    ::setenv("SK_BIN_PATH", bin.c_str(), 1);
    // Asked before the copy below exists, so just the build's folder can answer; once the file is
    // in the system directory, the same path must give that one.
    EXPECT_EQ(win::find_program("C:\\WINDOWS\\SYSTEM\\SUITEPROG.EXE"), (bin / "suiteprog").string());
    fs::copy_file(kChild, machine::system_dir() / "suiteprog");
    EXPECT_EQ(win::find_program("C:\\WINDOWS\\SYSTEM\\SUITEPROG.EXE"), (machine::system_dir() / "suiteprog").string());
    // The folder exists but is empty, so the empty result shows that the fallback doesn't apply
    // outside the system directory.
    fs::create_directories(machine::drive_root('c') / "other");
    EXPECT_EQ(win::find_program("C:\\OTHER\\SUITEPROG.EXE"), "");
    EXPECT_EQ(win::find_program("C:\\WINDOWS\\SYSTEM\\NOSUCH.EXE"), "");
    ::unsetenv("SK_BIN_PATH");
}

TEST(CreateProcess, DetachedStartLeadsItsOwnSession) {
    machine::TempMachine m;
    auto out = m.dir() / "out";
    ::setenv("SKCHILD_OUT", out.c_str(), 1);
    ::setenv("SK_BIN_PATH", kChild.parent_path().c_str(), 1);
    char line[] = "skchild.exe";
    PROCESS_INFORMATION pi{};
    // A detached child's standard streams are on /dev/null, so its report has to come through the
    // file.
    ASSERT_TRUE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr,
                               nullptr, &pi));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_NE(slurp(out).find("session_leader=1\n"), std::string::npos);
    ::unsetenv("SK_BIN_PATH");
}

TEST(CreateProcess, MissingProgramIsFileNotFound) {
    machine::TempMachine m;
    // The argument after the name must not become part of the name searched for.
    char line[] = "NOSUCHPROGRAM.EXE a";
    PROCESS_INFORMATION pi{};
    EXPECT_FALSE(CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

}  // namespace
