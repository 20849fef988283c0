// WSAIsBlocking, WSACancelBlockingCall and the blocking hooks.
#include "blocking_wait.h"
#include "caller_state.h"
#include "errno_map.h"
#include "winsock_calls.h"

namespace winsock {

using namespace detail;

BOOL WSAIsBlocking() { return blocking_state().active ? TRUE : FALSE; }

int WSACancelBlockingCall() {
    if (!has_startup(current_owner())) return fail(WSANOTINITIALISED);
    BlockingState& b = blocking_state();
    if (!b.active) return fail(WSAEINVAL);
    // Only leaves a mark: ending the blocking call is up to the code that waits in it.
    b.cancelled = true;
    return 0;
}

FARPROC WSASetBlockingHook(FARPROC hook) {
    if (!enter_call()) return nullptr;
    if (!hook) return fail(WSAEFAULT), nullptr;
    BlockingState& b = blocking_state();
    // A null hook field stands for the default hook, so the caller gets a real function to restore
    // later.
    FARPROC previous = b.hook ? reinterpret_cast<FARPROC>(b.hook) : reinterpret_cast<FARPROC>(&default_blocking_hook);
    b.hook = reinterpret_cast<BlockingHook>(hook);
    // Restoring the default by its pointer goes back to null, the same state WSAUnhookBlockingHook
    // leaves.
    if (b.hook == &default_blocking_hook) b.hook = nullptr;
    return previous;
}

int WSAUnhookBlockingHook() {
    if (!enter_call()) return SOCKET_ERROR;
    blocking_state().hook = nullptr;
    return 0;
}

}  // namespace winsock
