// The clock of the window system. People run in real time; tests switch to
// virtual time, in which the clock moves only when told (clock_advance in
// timer.h fires what falls due on the way) or when a thread sleeps, so
// that timers fire at exactly the ticks a test names. GetTickCount and
// GetCurrentTime read the same clock. SK_CLOCK=virtual in the environment
// starts a process in virtual time (for programs a test runs).
#pragma once

#include "win_types.h"

#include <cstdint>

namespace win {

// Milliseconds since the machine started (real time) or the virtual count.
std::uint64_t clock_now();
bool clock_is_virtual();
// Switches to virtual time starting at `start` ms, or back to real time.
void clock_use_virtual(std::uint64_t start = 1000000);
void clock_use_real();
// Sets virtual time (never backwards) and tells every waiting queue; in
// real time it does nothing. Use clock_advance (timer.h) to fire timers in
// order on the way.
void clock_set(std::uint64_t t);

// Called whenever virtual time moves (the queues wake their threads).
void clock_on_change(void (*callback)());

}  // namespace win

DWORD GetTickCount();
DWORD GetCurrentTime();
