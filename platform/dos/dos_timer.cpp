#include "dos_timer.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace dos {

uint16_t timer0_count() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    // Input clock ticks since an arbitrary start; the counter runs down.
    unsigned __int128 ns = static_cast<unsigned __int128>(ts.tv_sec) * 1000000000u + ts.tv_nsec;
    uint64_t ticks = static_cast<uint64_t>(ns * 1193182u / 1000000000u);
    return static_cast<uint16_t>(0x10000 - (ticks & 0xFFFF));
}

void bios_wait(uint32_t microseconds) { std::this_thread::sleep_for(std::chrono::microseconds(microseconds)); }

}  // namespace dos
