/*
 * Starts real programs through WinExec and LoadModule and looks at what they leave behind. For
 * tasks that is a window of class Task16Class, whose title is the command tail; for the 32-bit
 * child it is a file listing its arguments. TearDown closes the windows and waits for the tasks,
 * so that none outlives its test.
 */
#include "program_start.h"

#include "machine.h"
#include "modules.h"
#include "queue.h"
#include "task.h"
#include "temp_machine.h"
#include "window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

class ProgramStart : public ::testing::Test {
protected:
    void TearDown() override {
        // SendMessageA returns after the window has handled WM_CLOSE, so the search moves on to
        // the next window. The loop relies on that message destroying the window.
        for (HWND w; (w = FindWindowA("Task16Class", nullptr)) != 0;) SendMessageA(w, WM_CLOSE, 0, 0);
        // Has to run before m_ is destroyed, which happens after TearDown.
        win::wait_all_tasks();
    }
    machine::TempMachine m_;
};

TEST_F(ProgramStart, AStartedProgramHasItsWindowWhenWinExecReturns) {
    UINT h = WinExec("TASK16.EXE  hello world", SW_SHOWMINIMIZED);
    ASSERT_GE(h, 32u);
    HWND w = FindWindowA("Task16Class", "hello world");
    ASSERT_NE(w, 0u) << "registered and made before WinExec returned";
    EXPECT_TRUE(IsIconic(w));
}

TEST_F(ProgramStart, LoadModuleTakesTheDosCommandTailAndShowState) {
    WORD show[2] = {2, static_cast<WORD>(SW_SHOWNORMAL)};
    // The length byte is 3, so the carriage return is left out of the title expected below.
    char tail[] = "\x03" "abc\r";
    LOADPARMS p{0, tail, show, nullptr};
    HINSTANCE h = LoadModule("task16", &p);
    ASSERT_GE(h, HINSTANCE_ERROR);
    HWND w = FindWindowA("Task16Class", "abc");
    ASSERT_NE(w, 0u);
    EXPECT_FALSE(IsIconic(w));
}

TEST_F(ProgramStart, FailuresAreBelow32) {
    EXPECT_EQ(WinExec("NOSUCH.EXE arg", SW_SHOWNORMAL), 2u);
    EXPECT_EQ(WinExec("", SW_SHOWNORMAL), 2u);
    // 11 rather than 33 or 2 shows that a module found but refused is not passed on as a 32-bit
    // program.
    EXPECT_EQ(WinExec("TESTDLL.DLL", SW_SHOWNORMAL), 11u) << "a DLL is no program";
    EXPECT_EQ(LoadModule("nosuch.exe", nullptr), 2u);
}

TEST_F(ProgramStart, AnyOtherProgramStartsAsA32BitProgram) {
    std::string out = (m_.dir() / "child.out").string();
    ::setenv("SKCHILD_OUT", out.c_str(), 1);
    std::string line = std::string(SK_BIN_DIR) + "/../tests/skchild one two";
    EXPECT_EQ(WinExec(line.c_str(), SW_SHOWNORMAL), 33u);
    ::unsetenv("SKCHILD_OUT");
    // WinExec does not wait for the child, so this looks for its file up to 300 times, 20 ms
    // apart, about 6 seconds.
    for (int i = 0; i < 300 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_NE(s.str().find("arg=one\narg=two\n"), std::string::npos) << s.str();
}

}  // namespace
