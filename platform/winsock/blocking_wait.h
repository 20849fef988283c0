// Internal: how a blocking call waits, as WinSock 1.1 has it. The call is
// tried at once; while it would block, the task is inside a blocking call:
// the blocking hook runs (the default one serves the caller's messages and
// timers), WSACancelBlockingCall ends the wait, every other WinSock call
// of the task fails with WSAEINPROGRESS, and a 16-bit task gives up the
// Win16 lock while it waits for the network, so that other tasks run.
#pragma once

#include "socket_table.h"

#include <functional>

namespace winsock::detail {

enum class WaitEnd { kDone, kCancelled, kTimedOut, kClosed };

struct BlockingWait {
    // Answers true once the operation is over (done or failed for good),
    // false while it would block. Runs with no lock held.
    std::function<bool()> attempt;
    // Waits up to `ms` for what the operation waits on (the Win16 lock is
    // already given up).
    std::function<void(int ms)> wait;
    // Answers true when the socket waited on was closed meanwhile.
    std::function<bool()> closed;
    int timeout_ms = 0;  // 0: no limit
};

WaitEnd block_until(const BlockingWait& w);

// The usual case: one socket, waited on for host poll bits `events`.
WaitEnd block_on_socket(const SocketRef& s, unsigned events, int timeout_ms, std::function<bool()> attempt);

// The default blocking hook: takes one message of the caller's queue, if
// there is one, translates and dispatches it; TRUE when it did.
BOOL default_blocking_hook();

// The WinSock error of a wait that did not end in kDone.
int wait_error(WaitEnd end);

}  // namespace winsock::detail
