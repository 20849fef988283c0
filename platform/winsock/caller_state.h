// Internal: what WinSock keeps per caller. Start-ups are counted per owner
// (a 16-bit task, or the process for 32-bit callers); blocking state, the
// blocking hook and the look-up records are kept per thread, which is per
// task for 16-bit code (one thread a task).
#pragma once

#include "socket_table.h"
#include "win_types.h"

namespace winsock::detail {

Owner current_owner();

// Start-up counts of owners.
void count_startup(Owner owner);
// False when the owner had no start-up; `last` when this was its last.
bool count_cleanup(Owner owner, bool& last);
bool has_startup(Owner owner);

using BlockingHook = BOOL (*)();

struct BlockingState {
    bool active = false;     // inside a blocking call
    bool cancelled = false;  // WSACancelBlockingCall came
    BlockingHook hook = nullptr;  // null: the default hook
    bool quit_taken = false;      // the default hook took a WM_QUIT
    int quit_code = 0;
};
BlockingState& blocking_state();

// The check at the start of every call but the few that WinSock allows at
// any time: false (with the last error set: WSANOTINITIALISED or
// WSAEINPROGRESS) when the call must fail.
[[nodiscard]] bool enter_call();

// Gives up the Win16 lock for its lifetime when the caller is a 16-bit
// task (nothing otherwise), for the waits of blocking calls.
class Win16Released {
public:
    Win16Released();
    ~Win16Released();
    Win16Released(const Win16Released&) = delete;
    Win16Released& operator=(const Win16Released&) = delete;

private:
    int held_ = 0;
};

}  // namespace winsock::detail
