// SKNP32's start-up and shutdown, run once in each process that loads the
// provider (process attach and detach). The start-up opens the driver,
// makes the process-wide state (provider_state.h), starts the socket and
// RPC libraries, writes the host's identity and time settings into the
// driver's SK_INFO and starts the helper process. Every failure is shown
// once through ErrorBox and leaves the start-up result -1; nothing is
// retried, and a failed start leaves nothing open or started.
#pragma once

namespace sknp32 {

// 1 after a successful start, -1 after a failed one; a second call returns
// the first call's result.
int SKNP32Init();
// Undoes what the start-up made: ends the RPC and socket libraries when
// they were started, closes the driver device and the semaphore. 0.
int SKNP32Cleanup();

}  // namespace sknp32
