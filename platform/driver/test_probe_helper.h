// Test helper: a helper process in a thread of the test, for tests that
// run the driver daemon (TestDriver) and need only the LPD probes of LPR
// printer connections answered: it waits in request 32 on a connection of
// its own and answers every probe with `accept` (and every other job as
// it came). The end of the object queues a job of its own stop code, on
// which the thread leaves and its connection ends, as a helper's does.
//
//   driver::TestDriver drv;
//   driver::ProbeHelper helper;   // probes accepted
#pragma once

#include "driver_link.h"
#include "mount.h"
#include "test_driver.h"

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace driver {

// Request 32 with the helper's block, as the helper sends it.
inline DriverRequest helper_wait_request(const sk::HELPER_REQUEST& block) {
    DriverRequest r;
    r.transport = Transport::windows;
    r.code = sk::API32_HELPER;
    r.present[0] = true;
    const auto* b = reinterpret_cast<const uint8_t*>(&block);
    r.buffers[0].assign(b, b + sizeof block);
    return r;
}

class ProbeHelper {
public:
    static constexpr uint32_t kStopCode = 4000000000u;

    explicit ProbeHelper(bool accept = true) : accept_(accept), thread_([this] { run(); }) {}
    ~ProbeHelper() {
        if (!finished_) run_pcdrv({"queue", "job", std::to_string(kStopCode)});
        thread_.join();
    }
    ProbeHelper(const ProbeHelper&) = delete;
    ProbeHelper& operator=(const ProbeHelper&) = delete;

    int probes() const { return probes_; }

private:
    void run() {
        DriverLink link;
        if (!link.open()) {
            finished_ = true;
            return;
        }
        sk::HELPER_REQUEST block{};
        block.request.set(sk::HELPER_FIRST_CALL);
        for (;;) {
            DriverRequest r = helper_wait_request(block);
            uint16_t status = 0;
            if (!link.call(r, status) || status != 0) break;
            std::memcpy(&block, r.buffers[0].data(), sizeof block);
            if (block.request.get() == kStopCode) break;
            if (block.request.get() == sk::HELPER_JOB_PROBE) {
                ++probes_;
                std::memset(block.data, 0, sizeof block.data);
                block.data[0] = accept_ ? 1 : 0;
            }
        }
        finished_ = true;
    }

    const bool accept_;
    std::atomic<int> probes_{0};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace driver
