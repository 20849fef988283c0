// Timers: SetTimer/KillTimer to a window or to a callback. A timer's
// WM_TIMER is made when the queue of its thread has nothing of higher
// priority and the timer is due; at most one is pending (timers coalesce),
// and it is due again a period after it was taken. Timers fire in every
// loop that takes messages, modal loops included, so a handler can be
// entered again from a box it opened.
//
// The number of timers is limited by the machine setting win.max_timers
// (default 32, as in 16-bit Windows); a SetTimer beyond it fails, which
// lets a test take the "no timer" road of a program.
#pragma once

#include "win_types.h"

#include <cstdint>

using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

namespace win {

// Advances virtual time by `ms` (clock.h), stopping at each timer that
// falls due on the way and letting every queue serve it before going on,
// so that a test sees timers fire in order. The calling thread's own queue
// is pumped too. In real time it pumps the caller's queue for `ms`.
void clock_advance(DWORD ms);

// How many timers exist, and how often a window's timer has fired (its
// WM_TIMERs taken from the queue): for tests and the UI driver.
int timer_count();
std::uint64_t timer_fired(HWND hwnd, UINT_PTR id);

}  // namespace win
