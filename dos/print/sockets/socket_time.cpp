// The time of day with its zone, and a delay in whole seconds.
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

#include "dos_env.h"
#include "ini_file.h"
#include "rpc_client.h"
#include "socket_table.h"

namespace {

constexpr int kOffsetText = 10;

int64_t seconds_now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Minutes west of Greenwich from [morav general] time-zone-offset; 0 when
// the key is missing or not a number.
int16_t configured_offset() {
    char text[kOffsetText] = {};
    if (!ini_get("general", "time-zone-offset", text, sizeof text)) return 0;
    int16_t minutes = 0;
    if (parse_signed_decimal(text, std::strlen(text), &minutes) != 0) return 0;
    return minutes;
}

}  // namespace

int ks_gettimeofday(ks_timeval* time, ks_timezone* zone) {
    if (!time) {
        ks_errno = KS_EFAULT;
        return -1;
    }
    const bool tz = dos::get_env("TZ").has_value();
    if (tz) ::tzset();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    time->tv_sec = static_cast<int32_t>(ms / 1000);
    time->tv_usec = static_cast<int32_t>(ms % 1000) * 1000;
    if (zone) {
        if (tz) {
            zone->tz_minuteswest = static_cast<int16_t>(::timezone / 60);
            zone->tz_dsttime = static_cast<int16_t>(::daylight);
        } else {
            zone->tz_minuteswest = configured_offset();
            zone->tz_dsttime = 0;
        }
    }
    return 0;
}

void ks_delay(unsigned seconds) {
    const int64_t end = seconds_now() + seconds;
    // The clock is read until it has passed the end, so that at least the
    // count of whole seconds goes by; a short sleep between readings.
    while (seconds_now() <= end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}
