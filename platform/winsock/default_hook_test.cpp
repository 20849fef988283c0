// The default blocking hook serves the caller's messages and timers while a
// call blocks; a 16-bit task that blocks lets the other tasks run.
#include "modules.h"
#include "queue.h"
#include "task.h"
#include "timer.h"
#include "window.h"
#include "winsock_test_support.h"

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace winsock_test;
using winsock::u_short;

constexpr UINT kCancel = WM_USER + 5;

std::atomic<int> g_ticks{0};
std::atomic<bool> g_blocking_in_timer{false};
std::atomic<int> g_cancel_result{-2};
std::atomic<bool> g_cancel_on_tick{false};

LRESULT CALLBACK blocked_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER) {
        g_blocking_in_timer = WSAIsBlocking() != FALSE;
        ++g_ticks;
        if (g_cancel_on_tick) g_cancel_result = WSACancelBlockingCall();
        return 0;
    }
    if (msg == kCancel) {
        g_cancel_result = WSACancelBlockingCall();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

HWND make_window() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = blocked_proc;
    wc.lpszClassName = "WinSockBlocked";
    RegisterClassA(&wc);
    return CreateWindowA("WinSockBlocked", "blocked", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

TEST(WinSockDefaultHook, TimersFireWhileARecvBlocksAndAPostedCancelEndsIt) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    g_ticks = 0;
    g_cancel_result = -2;
    g_cancel_on_tick = false;
    std::atomic<HWND> window{0};
    int result = 0, error = 0;
    std::thread blocked([&] {
        HWND w = make_window();
        ASSERT_NE(SetTimer(w, 1, 10, nullptr), 0u);
        window = w;
        char buf[4];
        result = recv(c, buf, sizeof buf, 0);
        error = WSAGetLastError();
        KillTimer(w, 1);
        DestroyWindow(w);
    });
    ASSERT_TRUE(eventually([&] { return g_ticks >= 5; }));
    EXPECT_TRUE(g_blocking_in_timer);
    // The cancel comes from this thread as a message, and the blocked
    // thread's hook runs it there, as a Cancel button's would.
    ASSERT_TRUE(PostMessageA(window, kCancel, 0, 0));
    blocked.join();
    EXPECT_EQ(result, SOCKET_ERROR);
    EXPECT_EQ(error, WSAEINTR);
    EXPECT_EQ(g_cancel_result, 0);
    closesocket(c);
    closesocket(s);
}

TEST(WinSockDefaultHook, AQuitTakenWhileBlockedGoesBackToTheQueue) {
    Started ws;
    SOCKET c, s;
    connected_pair(c, s);
    std::thread blocked([&] {
        HWND w = make_window();
        // The hook takes the quit first (it comes before timers), then the
        // timer's handler cancels the call.
        PostQuitMessage(3);
        g_cancel_on_tick = true;
        ASSERT_NE(SetTimer(w, 1, 10, nullptr), 0u);
        char buf[4];
        EXPECT_EQ(recv(c, buf, sizeof buf, 0), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAEINTR);
        KillTimer(w, 1);
        MSG m{};
        EXPECT_TRUE(PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(m.wParam, 3u);
        DestroyWindow(w);
    });
    blocked.join();
    g_cancel_on_tick = false;
    closesocket(c);
    closesocket(s);
}

TEST(WinSockTasks, ABlockedTaskLetsOthersRunAndEachTaskHasItsOwnStartUp) {
    Started ws;
    u_short port = 0;
    SOCKET l = listener(port);
    HTASK reader = 0;
    ASSERT_GE(win::start_task("wstask", "recv " + std::to_string(port), SW_SHOW, &reader), HINSTANCE_ERROR);
    SOCKET s = accept(l, nullptr, nullptr);
    ASSERT_NE(s, INVALID_SOCKET);
    // The reader waits in recv; another task runs meanwhile, and finds that
    // the reader's start-up (and this process's) is not its own.
    HTASK other = 0;
    ASSERT_GE(win::start_task("wstask", "nostart", SW_SHOW, &other), HINSTANCE_ERROR);
    int code = -1;
    ASSERT_TRUE(win::wait_task(other, 10000, &code));
    EXPECT_EQ(code, WSANOTINITIALISED);
    EXPECT_FALSE(win::wait_task(reader, 0, &code));
    ASSERT_EQ(send(s, "hello", 5, 0), 5);
    ASSERT_TRUE(win::wait_task(reader, 10000, &code));
    EXPECT_EQ(code, 5);
    closesocket(s);

    // A task that ends without closing its socket has it closed for it.
    HTASK leaver = 0;
    ASSERT_GE(win::start_task("wstask", "leave " + std::to_string(port), SW_SHOW, &leaver), HINSTANCE_ERROR);
    s = accept(l, nullptr, nullptr);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_TRUE(win::wait_task(leaver, 10000, &code));
    EXPECT_EQ(code, 0);
    char buf[4];
    EXPECT_EQ(recv(s, buf, sizeof buf, 0), 0);
    closesocket(s);
    closesocket(l);
}

}  // namespace
