// A job whose capture never ends: job-queue start waits a bounded time (a
// minute), says so, and leaves the printer's own job rule in its slot.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dos_files.h"
#include "print_test_support.h"

using namespace printtest;

namespace {

TEST(PrintCapture, AJobThatNeverEndsIsGivenUpWithAMessage) {
    PrintPc pc;
    ASSERT_TRUE(pc.loaded());
    ASSERT_TRUE(pc.start_host(pc.host_config(), "[morav skprint laser]\nhost = 127.0.0.1\nprinter = laser\n"
                                                "device = lpt2\nuser = alice\ntimer = 40\n"))
        << pc.host().error();
    ASSERT_EQ(pc.skprint({"mount", "laser"}).status, 0);
    int h = -1;
    ASSERT_EQ(dos::open("lpt2", dos::open_write, h), 0);
    // A program that writes a line every second: the short time-out of
    // job-queue start never passes.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        while (!stop) {
            size_t put = 0;
            (void)dos::write(h, "x\r\n", 3, put);
            for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    Outcome go = pc.skprint({"job-queue", "start", "lpt2"});
    stop = true;
    writer.join();
    (void)dos::close(h);
    EXPECT_EQ(go.status, 255) << go.out;
    EXPECT_EQ(go.numbers(), (std::vector<int>{5584, 5508})) << go.out;
    sk::PRINTER_ENTRY p{};
    ASSERT_TRUE(pc.slot(2, p));
    EXPECT_EQ(p.prn_timer.get(), 40);
    EXPECT_EQ(p.prn_when, sk::PRNW_TIMEOUT);
}

}  // namespace
