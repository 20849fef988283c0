// The wait dialog's timing on the window system's virtual clock: a wait
// ends at its time-out (a long one counted in 10-second ticks), the event
// it waits for ends it at once, an unawaited one does not, and Cancel is
// seen at the wait's next tick.
#include "wait_dialog.h"
#include "winsock_binding.h"

#include "clock.h"
#include "lpr_state.h"
#include "lpr_texts.h"
#include "queue.h"
#include "temp_machine.h"
#include "timer.h"
#include "wait_timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace lpr;

TEST(WaitTimer, LongWaitsTickEveryTenSeconds) {
    EXPECT_EQ(plan_wait_timer(1000).period_ms, 1000u);
    EXPECT_EQ(plan_wait_timer(1000).ticks, 0);
    EXPECT_EQ(plan_wait_timer(65535).period_ms, 65535u);
    EXPECT_EQ(plan_wait_timer(65536).period_ms, 10000u);
    EXPECT_EQ(plan_wait_timer(120000).period_ms, 10000u);
    EXPECT_EQ(plan_wait_timer(120000).ticks, 11);  // two minutes: eleven ticks counted off
}

// A thread that owns the dialog for one socket and runs waits on it while
// the test moves the virtual clock.
class WaitThread {
public:
    explicit WaitThread(DWORD timeout_ms) {
        thread_ = std::thread([this, timeout_ms] {
            socket_ = ws().socket(AF_INET, winsock::SOCK_STREAM, 0);
            ready_ = claim_wait_dialog(5) &&
                     wsock_CreateWaitDialog(0, socket_, timeout_ms, true, &errorcode_) != 0;
            started_ = true;
            if (!ready_) return;
            while (!go_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            outcome_ = wsock_wait(events_);
            ended_at_ = win::clock_now();
            done_ = true;
            wsock_abort(socket_);
        });
        while (!started_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~WaitThread() {
        go_ = true;
        if (thread_.joinable()) thread_.join();
    }
    bool ready() const { return ready_; }
    void start(long events) {
        events_ = events;
        go_ = true;
        // The thread is inside its wait once its timer exists.
        for (int i = 0; i < 2000 && win::timer_count() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Moves the clock a second at a time until the wait ends, at most `ms`.
    // (clock_advance lets every queue serve what fell due before it
    // returns, so the wait has ended by then if it was to.)
    void advance(DWORD ms) {
        for (DWORD t = 0; t < ms && !done_; t += 1000) {
            win::clock_advance(1000);
            for (int i = 0; i < 20 && !done_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool done() const { return done_; }
    int outcome() const { return outcome_; }
    std::uint64_t ended_at() const { return ended_at_; }
    std::int32_t errorcode() const { return errorcode_; }
    winsock::SOCKET socket() const { return socket_; }

private:
    std::thread thread_;
    winsock::SOCKET socket_ = winsock::INVALID_SOCKET;
    std::int32_t errorcode_ = 0;
    long events_ = 0;
    std::atomic<bool> started_{false}, ready_{false}, go_{false}, done_{false};
    std::atomic<int> outcome_{kWaitPending};
    std::atomic<std::uint64_t> ended_at_{0};
};

class WaitDialog : public ::testing::Test {
protected:
    void SetUp() override {
        win::clock_use_virtual();
        ASSERT_EQ(LoadWinsock(), 0);
        ASSERT_EQ(WinsockStartup(), 0);
    }
    void TearDown() override {
        WinsockCleanup();
        win::clock_use_real();
    }
    machine::TempMachine pc;
};

TEST_F(WaitDialog, ATwoMinuteWaitEndsAfterTwelveTicksOfTenSeconds) {
    WaitThread w(120000);
    ASSERT_TRUE(w.ready());
    const std::uint64_t start = win::clock_now();
    w.start(winsock::FD_READ);
    w.advance(119000);
    EXPECT_FALSE(w.done()) << "ended after " << (w.ended_at() - start) << " ms";
    w.advance(3000);
    ASSERT_TRUE(w.done());
    EXPECT_EQ(w.outcome(), kWaitTimedOut);
    EXPECT_GE(w.ended_at() - start, 120000u);
    EXPECT_LE(w.ended_at() - start, 121000u);
}

TEST_F(WaitDialog, AnAwaitedEventEndsTheWaitAndAnotherDoesNot) {
    WaitThread w(60000);
    ASSERT_TRUE(w.ready());
    w.start(winsock::FD_READ);
    const HWND dialog = wait_dialog();
    // A write event for the socket is not what it waits for; another
    // socket's read event is not its own.
    PostMessageA(dialog, WSA_MSG, w.socket(), winsock::WSAMAKESELECTREPLY(winsock::FD_WRITE, 0));
    PostMessageA(dialog, WSA_MSG, w.socket() + 1, winsock::WSAMAKESELECTREPLY(winsock::FD_READ, 0));
    w.advance(3000);
    EXPECT_FALSE(w.done());
    PostMessageA(dialog, WSA_MSG, w.socket(), winsock::WSAMAKESELECTREPLY(winsock::FD_READ, 0));
    for (int i = 0; i < 2000 && !w.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(w.done());
    EXPECT_EQ(w.outcome(), kWaitEvent);
}

TEST_F(WaitDialog, ACloseEventAlwaysEndsTheWait) {
    WaitThread w(60000);
    ASSERT_TRUE(w.ready());
    w.start(winsock::FD_WRITE);
    PostMessageA(wait_dialog(), WSA_MSG, w.socket(), winsock::WSAMAKESELECTREPLY(winsock::FD_CLOSE, 10053));
    for (int i = 0; i < 2000 && !w.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(w.done());
    EXPECT_EQ(w.outcome(), kWaitEvent);
    EXPECT_EQ(wait_event_error(), 10053);
}

TEST_F(WaitDialog, CancelIsSeenAtTheNextTick) {
    WaitThread w(1000);
    ASSERT_TRUE(w.ready());
    w.start(winsock::FD_READ);
    const std::uint64_t start = win::clock_now();
    EXPECT_TRUE(post_cancel());
    for (int i = 0; i < 200 && w.errorcode() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(w.errorcode(), kUserCancelled);
    EXPECT_FALSE(w.done());
    EXPECT_TRUE(wait_cancelled());
    w.advance(2000);
    ASSERT_TRUE(w.done());
    EXPECT_EQ(w.outcome(), kWaitTimedOut);
    EXPECT_LE(w.ended_at() - start, 1000u);
}

}  // namespace
