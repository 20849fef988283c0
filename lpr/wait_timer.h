// How one wait of the wait dialog is timed: the window system's timers take
// periods up to 65535 ms, so a longer wait ticks every 10 seconds and
// counts its ticks off before it ends.
#pragma once

#include "win_types.h"

namespace lpr {

struct WaitTimerPlan {
    UINT period_ms;
    int ticks;  // ticks counted off before the one that ends the wait
};

constexpr WaitTimerPlan plan_wait_timer(DWORD timeout_ms) {
    if (timeout_ms <= 65535) return {timeout_ms == 0 ? 1u : static_cast<UINT>(timeout_ms), 0};
    return {10000, static_cast<int>(timeout_ms / 10000) - 1};
}

}  // namespace lpr
