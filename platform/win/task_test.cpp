/*
 * Runs real 16-bit programs as tasks and checks their start, their shared data, their end and the
 * errors of a failed start, then the tasks that 32-bit threads get. Programs are driven through
 * window messages, so the tests rely on start_task returning only after the window exists.
 */
#include "win16mod.h"
#include "wm_test_util.h"

#include "temp_machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Task, StartReturnsOnceTheProgramWaitsAndInstancesShareTheirClass) {
    machine::TempMachine m;
    HTASK t1 = 0, t2 = 0;
    HINSTANCE i1 = win::start_task("TASK16.EXE", "first", SW_SHOWNORMAL, &t1);
    ASSERT_GE(i1, 32u);
    HWND w1 = FindWindowA("Task16Class", "first");
    ASSERT_TRUE(w1);  // made before start_task returned
    EXPECT_EQ(GetWindowTask(w1), t1);
    EXPECT_TRUE(win::task_info(t1).win16);
    // The same program, named this time without extension and in lower case.
    HINSTANCE i2 = win::start_task("task16", "second", SW_SHOWNORMAL, &t2);
    ASSERT_GE(i2, 32u);
    EXPECT_NE(i2, i1);
    HWND w2 = FindWindowA("Task16Class", "second");
    ASSERT_TRUE(w2);
    LRESULT r = SendMessageA(w2, WM_USER + 4, 0, 0);
    // The window answers with its own instance in the low word and the previous one in the high
    // word.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(r)), i2);
    EXPECT_EQ(HIWORD(static_cast<DWORD>(r)), i1);  // the second sees the first

    // Both tasks add to one counter of a shared 16-bit DLL with a long gap
    // between read and write; the Win16 lock keeps every update.
    Win16ResetCounter();
    PostMessageA(w1, WM_USER + 3, 3000, 0);
    PostMessageA(w2, WM_USER + 3, 3000, 0);
    // The posts return at once, so the total of 3000 from each task is polled for, up to a limit
    // of 20 seconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    long last = -1;
    while (Win16Counter() != 6000 && std::chrono::steady_clock::now() < until) {
        last = Win16Counter();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    (void)last;
    EXPECT_EQ(Win16Counter(), 6000);

    PostMessageA(w1, WM_CLOSE, 0, 0);
    int code = 0;
    ASSERT_TRUE(win::wait_task(t1, 10000, &code));
    EXPECT_EQ(code, 7);
    EXPECT_FALSE(IsWindow(w1));
    // The slot is emptied together with the ended flag, so the handle is already invalid when
    // wait_task returns.
    EXPECT_FALSE(IsTask(t1));
    PostMessageA(w2, WM_CLOSE, 0, 0);
    ASSERT_TRUE(win::wait_task(t2, 10000, &code));
    win::wait_all_tasks();
}

TEST(Task, MissingProgramIsAnErrorBelow32) {
    machine::TempMachine m;
    EXPECT_EQ(win::start_task("nosuch", "", SW_SHOW), 2u);
    // A module without WinMain cannot run.
    EXPECT_EQ(win::start_task("win16mod", "", SW_SHOW), 11u);
}

TEST(Task, ThirtyTwoBitThreadsGetTasksOfTheirOwn) {
    HTASK mine = GetCurrentTask();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(GetCurrentTask(), mine);
    HTASK other = 0;
    std::thread([&] { other = GetCurrentTask(); }).join();
    // This thread's task still holds its slot, so the other thread cannot have been given the same
    // handle.
    EXPECT_NE(other, mine);
    EXPECT_FALSE(win::task_info(mine).win16);
}

}  // namespace
