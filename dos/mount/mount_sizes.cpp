/*
 * Works out the transfer sizes and round-trip time stored for a drive. The raw kernel buffer size
 * is first reduced to its usable part, which then limits the UDP read and aux sizes; over TCP it
 * has no effect. The stopwatch keeps one start time for the whole program, so a new start discards
 * the previous one.
 */
#include "mount_sizes.h"

#include <algorithm>
#include <chrono>

#include "kernel_calls.h"

namespace {

constexpr int kDefaultKernelBuffer = 1006;
constexpr int kHeaderReserve = 12;
constexpr int kAuxReserve = 128;
constexpr int kAuxSmall = 1024;
constexpr int kKilobyte = 1024;

std::chrono::steady_clock::time_point g_start = std::chrono::steady_clock::now();

// The first 16-bit word of a kernel configuration item, or -1.
int config_word(int tag) {
    uint8_t item[10] = {};
    uint16_t len = sizeof item;
    if (kernel_get_config(tag, 0, item, &len) != 0 || len < 2) return -1;
    // Low byte first: bytes EE 03 give 1006. A valid word is never negative, so -1 stays distinct.
    return item[0] | (item[1] << 8);
}

uint16_t clamp16(int v) { return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)); }

}  // namespace

int usable_buffer_size(int raw_size, int reply_overhead) {
    return raw_size - reply_overhead - kHeaderReserve;
}

int kernel_buffer_size(int reply_overhead) {
    int raw = config_word(KCFG_LARGE_BUFFER_SIZE);
    if (raw < 0) raw = config_word(KCFG_BUFFER_SIZE);
    if (raw < 0) raw = kDefaultKernelBuffer;
    return usable_buffer_size(raw, reply_overhead);
}

void apply_transfer_sizes(sk::MNT_ENTRY& e, uint16_t tsize, bool udp, int kernel_buffer,
                          bool large_aux) {
    e.mnt_max_transfer.set(tsize);
    e.mnt_read_transfer.set(tsize);
    e.mnt_write_size.set(tsize);
    e.mnt_write_transfer.set(tsize);
    int read = tsize;
    if (udp && udp_read_limit(kernel_buffer) < read) {
        read = udp_read_limit(kernel_buffer);
        // Only a lowered size is rounded: a buffer of 2200 gives 2128, then 2048, while a tsize of
        // 1500 would stay 1500.
        if (read > kKilobyte) read -= read % kKilobyte;
    }
    e.mnt_read_size.set(clamp16(read));
    int aux = tsize;
    if (!large_aux) aux = std::min(aux, kAuxSmall);
    if (udp) aux = std::min(aux, kernel_buffer - kAuxReserve);
    // A buffer under 128 makes the UDP limit negative; it becomes 0 here.
    aux = std::max(aux, 0);
    e.mnt_aux_size.set(clamp16(aux & ~3));
}

uint16_t rtt_from_elapsed_ms(long elapsed_ms) {
    // Multiplying first keeps fractions of a second: 130 ms gives 2600 / 1000 = 2, and 49 ms gives
    // 0, raised to 1.
    long rtt = elapsed_ms * 20 / 1000;
    return static_cast<uint16_t>(std::clamp(rtt, 1L, 0xFFFFL));
}

void stopwatch_start() { g_start = std::chrono::steady_clock::now(); }

long stopwatch_elapsed_ms() {
    auto d = std::chrono::steady_clock::now() - g_start;
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}
