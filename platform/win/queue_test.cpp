#include "wm_test_util.h"
#include "wm_state.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace wmtest;
using QueueTest = Fixture;

HWND make(const char* title, DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = 0) {
    return CreateWindowA("LogWin", title, style, 0, 0, 100, 80, parent, 0, 0, nullptr);
}

TEST_F(QueueTest, SentBeforePostedBeforeInputBeforePaintBeforeTimer) {
    register_logging_class();
    HWND w = make("w");
    pump();
    SetTimer(w, 1, 10, nullptr);
    win::clock_set(win::clock_now() + 50);
    InvalidateRect(w, nullptr, FALSE);
    SetFocus(w);
    win::inject_key('A', true);
    PostMessageA(w, WM_USER, 0, 0);
    std::thread([w] { SendMessageA(w, WM_USER + 1, 0, 0); }).detach();
    // The sent message is served inside the first take.
    while (log().text().find("w:USER+1") == std::string::npos) {
        MSG m;
        PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE | PM_NOYIELD);
    }
    log().clear();
    std::vector<UINT> order;
    MSG m;
    for (int i = 0; i < 4 && GetMessageA(&m, 0, 0, 0); ++i) {
        order.push_back(m.message);
        DispatchMessageA(&m);
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_KEYDOWN, WM_PAINT, WM_TIMER}));
    KillTimer(w, 1);
}

TEST_F(QueueTest, PaintComesOnlyForAnUpdateRegionWithItsRectangle) {
    register_logging_class();
    HWND w = make("w");
    pump();
    log().clear();
    static RECT painted;
    static int paints = 0;
    paints = 0;
    SetWindowLongPtrA(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(static_cast<WNDPROC>([](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            painted = ps.rcPaint;
            ++paints;
            EndPaint(h, &ps);
            return 0;
        }
        return DefWindowProcA(h, msg, wp, lp);
    })));
    EXPECT_EQ(pump(), 0);
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, TRUE);
    EXPECT_EQ(pump(), 1);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(painted.left, 10);
    EXPECT_EQ(painted.top, 5);
    EXPECT_EQ(painted.right, 40);
    EXPECT_EQ(painted.bottom, 20);
    // Validated: no paint; UpdateWindow paints at once, without the queue.
    InvalidateRect(w, nullptr, FALSE);
    ValidateRect(w, nullptr);
    EXPECT_EQ(pump(), 0);
    InvalidateRect(w, &a, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(paints, 2);
    EXPECT_EQ(pump(), 0);
    // A hidden window is not painted until it shows.
    ShowWindow(w, SW_HIDE);
    InvalidateRect(w, nullptr, FALSE);
    EXPECT_EQ(pump(), 0);
    ShowWindow(w, SW_SHOW);
    EXPECT_EQ(pump(), 1);
    EXPECT_EQ(paints, 3);
}

TEST_F(QueueTest, EraseComesWithBeginPaintWhenAsked) {
    register_logging_class("LogWin", 0, COLOR_WINDOW + 1);
    HWND w = make("w");
    pump();
    log().ignored.clear();
    log().clear();
    RECT r{0, 0, 5, 5};
    InvalidateRect(w, &r, TRUE);
    pump();
    EXPECT_EQ(log().text(), "w:PAINT\nw:ERASEBKGND\n");
    log().clear();
    InvalidateRect(w, &r, FALSE);
    pump();
    EXPECT_EQ(log().text(), "w:PAINT\n");
}

TEST_F(QueueTest, SendFromAnotherThreadIsServedWhileTheOwnerWaits) {
    register_logging_class();
    HWND w = make("w");
    answers()[{w, WM_USER}] = 42;
    pump();
    std::atomic<LRESULT> got{0};
    std::thread t([&] {
        got = SendMessageA(w, WM_USER, 0, 0);
        PostMessageA(w, WM_USER + 2, 0, 0);
    });
    MSG m;
    // The owner only waits in GetMessage; the send is answered meanwhile.
    ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    t.join();
    EXPECT_EQ(got.load(), 42);
    EXPECT_NE(log().text().find("w:USER\n"), std::string::npos);
}

// A stand-in changes what a modal loop waits for and wakes the queue just
// after the loop looked and found nothing (a UI script ends while a box or
// dialog checks for it): the wake must not be lost, or the loop sleeps on
// past its end. Both forms of loop: pump_until with its question, and a
// loop of its own that looks and then waits, as dialogs and scroll bars do.
TEST_F(QueueTest, AWakeJustAfterTheLoopLookedEndsItsWait) {
    struct Waiter {
        std::atomic<bool> ready{false};
        std::atomic<int> looks{0};
        // The change lands after the first look, and its wake before the wait.
        bool look() {
            if (looks++ > 0) return ready.load();
            ready = true;
            win::wake_queue(0);
            return false;
        }
    };
    using Loop = void (*)(Waiter&);
    const Loop loops[] = {
        [](Waiter& w) { win::pump_until(UINT64_MAX, [](void* p) { return static_cast<Waiter*>(p)->look(); }, &w); },
        [](Waiter& w) {
            auto q = win::wm::current_queue();
            while (!w.look()) {
                win::wm::Lock lock(win::wm::mutex());
                if (!win::wm::queue_has_work(*q, win::clock_now())) win::wm::idle_wait(lock, *q, UINT64_MAX);
            }
        },
    };
    for (Loop loop : loops) {
        Waiter waiter;
        std::atomic<bool> returned{false};
        std::thread t([&] {
            loop(waiter);
            returned = true;
        });
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!returned && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(returned.load()) << "the loop slept through its wake";
        while (!returned) {  // let a stuck loop go, so that the thread ends
            win::wake_queue(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        t.join();
        EXPECT_EQ(waiter.looks.load(), 2);
    }
}

// A thread that has taken a message and not yet dispatched it is about to
// run: whoever waits for every queue to be idle (the UI driver between the
// steps of a script) must wait for it, or it judges a window's state before
// the message has done its work.
TEST_F(QueueTest, AMessageTakenAndNotYetDispatchedIsNotIdle) {
    register_logging_class();
    std::atomic<HWND> w{0};
    std::atomic<int> step{0};
    std::thread t([&] {
        w = make("w");
        pump();
        step = 1;
        MSG m;
        while (GetMessageA(&m, 0, 0, 0)) {
            if (m.message != WM_USER) {
                DispatchMessageA(&m);
                continue;
            }
            step = 2;
            while (step != 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // held here
            DispatchMessageA(&m);
            break;
        }
        DestroyWindow(w);
    });
    auto wait_step = [&](int n) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (step < n && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return step >= n;
    };
    ASSERT_TRUE(wait_step(1));
    PostMessageA(w, WM_USER, 0, 0);
    ASSERT_TRUE(wait_step(2));
    EXPECT_FALSE(win::wait_all_idle(200)) << "the taken message has not run yet";
    step = 3;
    EXPECT_TRUE(win::wait_all_idle(10000));
    t.join();
    EXPECT_NE(log().text().find("w:USER\n"), std::string::npos) << log().text();
}

TEST_F(QueueTest, PostToAFullQueueIsRefused) {
    register_logging_class();
    HWND w = make("w");
    pump();
    ASSERT_TRUE(SetMessageQueue(3));
    EXPECT_TRUE(PostMessageA(w, WM_USER, 1, 0));
    EXPECT_TRUE(PostMessageA(w, WM_USER, 2, 0));
    EXPECT_TRUE(PostMessageA(w, WM_USER, 3, 0));
    EXPECT_FALSE(PostMessageA(w, WM_USER, 4, 0));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_QUOTA);
    EXPECT_EQ(pump(), 3);
    EXPECT_TRUE(PostMessageA(w, WM_USER, 5, 0));
    pump();
    SetMessageQueue(10000);
}

TEST_F(QueueTest, QuitEndsTheLoopAfterThePostedMessagesAndFiltersHold) {
    register_logging_class();
    HWND a = make("a"), b = make("b");
    pump();
    PostMessageA(a, WM_USER, 0, 0);
    PostMessageA(b, WM_USER, 0, 0);
    PostQuitMessage(3);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, b);
    ASSERT_TRUE(PeekMessageA(&m, 0, WM_USER, WM_USER, PM_NOREMOVE));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_TRUE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.hwnd, a);
    EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(QueueTest, TranslateMakesCharactersFromKeys) {
    register_logging_class();
    HWND w = make("w");
    pump();
    SetFocus(w);
    log().clear();
    win::inject_key(VK_SHIFT, true);
    win::inject_key('A', true);
    win::inject_key('A', false);
    win::inject_key(VK_SHIFT, false);
    win::inject_key('B', true);
    std::string chars;
    MSG m;
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_CHAR) chars += static_cast<char>(m.wParam);
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    EXPECT_EQ(chars, "Ab");
    EXPECT_GE(GetKeyState('B'), 0 - 0x8000);
    EXPECT_LT(GetKeyState('B'), 0);  // down as of the messages taken
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

}  // namespace
