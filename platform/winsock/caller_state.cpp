/*
 * Keeps start-up counts per owner under one mutex and blocking state per thread; enter_call
 * consults both before a WinSock call may go on. The first count_startup also registers
 * task_ended, which drops an ending task's count and closes its sockets.
 */
#include "caller_state.h"

#include "call_support.h"
#include "task.h"
#include "winsock_startup.h"

#include <map>
#include <mutex>

namespace winsock::detail {
namespace {

std::mutex g_mutex;
std::map<Owner, int>& startups() {
    // Never freed, so the map stays usable while static objects are destroyed at exit.
    static auto* m = new std::map<Owner, int>();
    return *m;
}

thread_local BlockingState t_blocking;

// A task that ends leaves nothing behind: its sockets are closed and its
// start-ups forgotten, as WinSock does for a task that never cleaned up.
void task_ended(HTASK task) {
    {
        // The lock covers the erase only and is released before the sockets are closed.
        std::lock_guard lock(g_mutex);
        if (!startups().erase(task)) return;
    }
    close_sockets_of(task);
}

}  // namespace

Owner current_owner() { return win::current_task16(); }

void count_startup(Owner owner) {
    static std::once_flag registered;
    std::call_once(registered, [] { win::on_task_exit(task_ended); });
    std::lock_guard lock(g_mutex);
    ++startups()[owner];
}

bool count_cleanup(Owner owner, bool& last) {
    std::lock_guard lock(g_mutex);
    auto it = startups().find(owner);
    last = false;
    if (it == startups().end() || it->second <= 0) return false;
    // Two start-ups need two clean-ups: 2 becomes 1 with last false, then 0 erases the entry and
    // sets last.
    if (--it->second == 0) {
        startups().erase(it);
        last = true;
    }
    return true;
}

bool has_startup(Owner owner) {
    std::lock_guard lock(g_mutex);
    auto it = startups().find(owner);
    return it != startups().end() && it->second > 0;
}

Win16Released::Win16Released() : held_(win::win16_release()) {}
Win16Released::~Win16Released() { win::win16_acquire(held_); }

BlockingState& blocking_state() { return t_blocking; }

bool enter_call() {
    if (!has_startup(current_owner())) {
        WSASetLastError(WSANOTINITIALISED);
        return false;
    }
    if (t_blocking.active) {
        WSASetLastError(WSAEINPROGRESS);
        return false;
    }
    return true;
}

}  // namespace winsock::detail
