// The allocation-failure switch of the 16-bit memory calls, so that every
// "out of memory" road of a caller can be walked without touching it. Each
// GlobalAlloc, LocalAlloc and each GlobalReAlloc or LocalReAlloc that asks
// for more room counts as one allocation.
//
// A test arms it in the process (win::fail_allocation); a program started
// by a test reads the machine setting once, at its first allocation:
//   memory.fail_allocation = N      the N-th allocation of the program fails
#pragma once

namespace win {

// The n-th allocation from now fails (1: the next one); 0 disarms. With
// `and_after`, every allocation from the n-th on fails.
void fail_allocation(unsigned long nth, bool and_after = false);
// Allocations tried so far in this process, failed ones included; a test
// that fails each allocation in turn counts them with a run that fails none.
unsigned long allocation_count();

// Counts one allocation and answers whether it must fail.
[[nodiscard]] bool allocation_must_fail();

}  // namespace win
