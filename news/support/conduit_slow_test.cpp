// A peer that stalls beyond the waiting build's 30-second time-out, for
// both builds from one table: the waiting build's read gives up with
// "wait a bit", the asynchronous build's read waits on for the late line;
// the task's timer fires all the while in both.
#include "conduit_test_support.h"

#include "timer.h"

#include <atomic>
#include <chrono>

namespace conduit_test {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_ticks{0};
void CALLBACK on_tick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

class ConduitSlowTest : public ConduitTest {};

TEST_P(ConduitSlowTest, APeerThatStallsBeyondTheTimeOut) {
    testservers::LinePeer peer;
    start_peer(peer, {"--stall-ms", "33000", "--greeting", "200 late"});
    Result r = -1;
    char ch = 0;
    double seconds = 0;
    g_ticks = 0;
    ASSERT_TRUE(run_job([&] {
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        UINT_PTR timer = SetTimer(0, 0, 250, on_tick);
        auto start = Clock::now();
        r = c().getchar(h, 0, &ch);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        KillTimer(0, timer);
        EXPECT_EQ(c().close(h), 0);
    }, 90000));
    if (async()) {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(ch, '2');
        EXPECT_GE(seconds, 32.0);
    } else {
        EXPECT_EQ(r, CONDUIT_ERR_WAIT);
        EXPECT_GE(seconds, 29.5);
        EXPECT_LT(seconds, 33.0);
    }
    // Four a second while the read waited.
    EXPECT_GE(g_ticks, 80);
    EXPECT_TRUE(box_texts().empty());
}

INSTANTIATE_TEST_SUITE_P(Builds, ConduitSlowTest, ::testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace conduit_test
