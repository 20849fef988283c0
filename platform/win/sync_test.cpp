/*
 * Checks the semaphore and thread calls: counts, timeouts and error codes on one thread, then a
 * worker that stays blocked until the test posts the semaphore both reach through a global.
 */
#include "sync.h"

#include "handles.h"
#include "last_error.h"
#include "thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(Semaphore, CountsAndRefusesToPassItsMaximum) {
    HANDLE s = CreateSemaphoreA(nullptr, 1, 1, nullptr);
    ASSERT_NE(s, 0u);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    // The wait before took the only count, so this one runs its 10 ms out.
    EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(s, 1, &previous));
    EXPECT_EQ(previous, 0);
    // The count is back at its maximum of 1, so a further post is refused.
    EXPECT_FALSE(ReleaseSemaphore(s, 1, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_TOO_MANY_POSTS);
    EXPECT_TRUE(CloseHandle(s));
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(CreateSemaphoreA(nullptr, 2, 1, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

std::atomic<int> g_ran{0};
HANDLE g_sem = 0;

DWORD worker(LPVOID arg) {
    WaitForSingleObject(g_sem, INFINITE);
    g_ran += *static_cast<int*>(arg);
    return 5;
}

TEST(Thread, RunsBlocksOnASemaphoreAndKeepsItsExitCode) {
    // Starting at 0 holds the worker in its wait, which keeps the exit code at STILL_ACTIVE until
    // the release below.
    g_sem = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    int add = 2;
    DWORD tid = 0;
    HANDLE t = CreateThread(nullptr, 0, worker, &add, 0, &tid);
    ASSERT_NE(t, 0u);
    EXPECT_NE(tid, GetCurrentThreadId());
    EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);  // it waits for the semaphore
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_TRUE(ReleaseSemaphore(g_sem, 1, nullptr));
    EXPECT_EQ(WaitForSingleObject(t, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(g_ran.load(), 2);
    CloseHandle(t);
    CloseHandle(g_sem);
}

}  // namespace
