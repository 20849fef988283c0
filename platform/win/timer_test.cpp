/*
 * Sets timers, moves the clock with clock_advance or clock_set, and compares the messages and
 * callbacks that came with those the due times call for. Windows of the LogWin class write to a
 * log that count_of searches for whole lines, so register_logging_class has to run before make.
 * The last test uses a class of its own, because its handler has to open a message box.
 */
#include "wm_test_util.h"

#include "machine.h"
#include "scripted_boxes.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;
using TimerTest = Fixture;

HWND make(const char* title) { return CreateWindowA("LogWin", title, WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, 0, nullptr); }

int count_of(const std::string& what) {
    int n = 0;
    for (const auto& l : log().lines) n += l == what;
    return n;
}

TEST_F(TimerTest, TimersFireAtTheirTicksAndCoalesce) {
    register_logging_class();
    HWND w = make("w");
    pump();
    log().clear();
    ASSERT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
    win::clock_advance(99);
    EXPECT_EQ(count_of("w:TIMER"), 0);
    win::clock_advance(1);
    EXPECT_EQ(count_of("w:TIMER"), 1);
    // From 100 to 550 the timer comes due at 200, 300, 400 and 500, which makes five with the
    // first.
    win::clock_advance(450);
    EXPECT_EQ(count_of("w:TIMER"), 5);
    EXPECT_EQ(win::timer_fired(w, 5), 5u);
    // Late by many periods, a timer gives one message, not a burst.
    win::clock_set(win::clock_now() + 1000);
    // The clock has jumped from 550 to 1550 with the timer due since 600; the single message sets
    // it next for 1650.
    pump();
    EXPECT_EQ(count_of("w:TIMER"), 6);
    EXPECT_TRUE(KillTimer(w, 5));
    win::clock_advance(500);
    EXPECT_EQ(count_of("w:TIMER"), 6);
    EXPECT_FALSE(KillTimer(w, 5));
}

TEST_F(TimerTest, CallbackTimersGetTheirOwnIds) {
    static int calls = 0;
    calls = 0;
    UINT_PTR a = SetTimer(0, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    UINT_PTR b = SetTimer(0, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { calls += 100; });
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    win::clock_advance(10);
    // The callbacks add 1 and 100, so 101 shows that each ran exactly once.
    EXPECT_EQ(calls, 101);
    KillTimer(0, a);
    KillTimer(0, b);
}

TEST_F(TimerTest, SetTimerFailsPastTheMachinesLimit) {
    machine::TempMachine m;
    register_logging_class();
    HWND w = make("w");
    ASSERT_TRUE(machine::set_setting("win.max_timers", "1"));
    EXPECT_NE(SetTimer(w, 1, 100, nullptr), 0u);
    EXPECT_EQ(SetTimer(w, 2, 100, nullptr), 0u);
    EXPECT_NE(SetTimer(w, 1, 50, nullptr), 0u);  // replacing needs no new timer
    KillTimer(w, 1);
}

// A timer whose handler opens a message box: the box's loop keeps the timer
// firing (the handler is entered again) and serves another window's timer.
struct Reentry {
    static inline int depth = 0, max_depth = 0, ticks = 0, other = 0;
};

LRESULT CALLBACK reentrant_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == 1) {
        ++Reentry::ticks;
        ++Reentry::depth;
        Reentry::max_depth = std::max(Reentry::max_depth, Reentry::depth);
        // Only the first tick opens a box. Its loop runs inside this call with depth at 1, so a
        // nested tick raises it to 2 and brings it back before the next.
        if (Reentry::ticks == 1) MessageBoxA(h, "busy", "Timer", MB_OK);
        --Reentry::depth;
        return 0;
    }
    if (msg == WM_TIMER && wp == 2) {
        ++Reentry::other;
        return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
}

TEST_F(TimerTest, ATimerKeepsFiringInsideTheBoxItOpened) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = reentrant_proc;
    wc.lpszClassName = "Reentrant";
    RegisterClassA(&wc);
    HWND a = CreateWindowA("Reentrant", "a", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    HWND b = CreateWindowA("Reentrant", "b", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, 0, nullptr);
    Reentry::depth = Reentry::max_depth = Reentry::ticks = Reentry::other = 0;
    win::msgbox_script_install_timed({win::BoxAnswer{IDOK, 1000}});
    SetTimer(a, 1, 100, nullptr);
    SetTimer(b, 2, 250, nullptr);
    std::uint64_t start = win::clock_now();
    // The target is 100 from the start, but the box moves the clock on to 1100 from inside the
    // handler, so the call returns late.
    win::clock_advance(100);  // the first tick opens the box for a second
    EXPECT_GE(win::clock_now() - start, 1100u);
    // Ticks 2..11 came while the box was up, each a nested entry.
    EXPECT_GE(Reentry::ticks, 11);
    EXPECT_EQ(Reentry::max_depth, 2);
    // The period of 250 comes due at 250, 500, 750 and 1000 before the box closes at 1100.
    EXPECT_GE(Reentry::other, 4);
    EXPECT_EQ(win::msgbox_journal().size(), 1u);
    EXPECT_EQ(win::msgbox_journal()[0].answer, IDOK);
    win::msgbox_script_remove();
    DestroyWindow(a);
    DestroyWindow(b);
    UnregisterClassA("Reentrant", 0);
}

}  // namespace
