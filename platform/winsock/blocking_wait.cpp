/*
 * Runs the wait of a blocking call: it tries the operation, then alternates the caller's hook with
 * short network waits until the operation ends, is cancelled, times out or loses its socket.
 * block_on_socket builds the callbacks for one socket and hands them to block_until; wait_error
 * turns the outcome into a WinSock code. A cancel arrives through the thread's BlockingState,
 * which is read after the hook returns.
 */
#include "blocking_wait.h"

#include "caller_state.h"
#include "host_net.h"
#include "window_glue.h"
#include "winsock_errors.h"

#include <chrono>

namespace winsock::detail {
namespace {

// How long one wait for the network lasts before the hook runs again: the
// caller's messages and timers are served at least this often.
constexpr int kSliceMs = 10;

using Clock = std::chrono::steady_clock;

BOOL run_hook(BlockingState& b) {
    if (b.hook) return b.hook();
    return default_blocking_hook();
}

// Marks the thread as inside a blocking call for its lifetime.
class InBlockingCall {
public:
    explicit InBlockingCall(BlockingState& b) : b_(b) {
        b_.active = true;
        b_.cancelled = false;
    }
    ~InBlockingCall() {
        b_.active = false;
        b_.cancelled = false;
        // A WM_QUIT is held back until the call ends; put back sooner, the hook's next run could
        // take it again.
        if (b_.quit_taken) {
            b_.quit_taken = false;
            repost_quit(b_.quit_code);
        }
    }
    InBlockingCall(const InBlockingCall&) = delete;
    InBlockingCall& operator=(const InBlockingCall&) = delete;

private:
    BlockingState& b_;
};

}  // namespace

WaitEnd block_until(const BlockingWait& w) {
    if (w.attempt()) return WaitEnd::kDone;
    BlockingState& b = blocking_state();
    InBlockingCall in(b);
    const auto deadline = Clock::now() + std::chrono::milliseconds(w.timeout_ms);
    for (;;) {
        // TRUE from the hook asks for another run at once; a cancel stops that even if the hook
        // still answers TRUE.
        while (!b.cancelled && run_hook(b)) {
        }
        if (b.cancelled) return WaitEnd::kCancelled;
        if (w.closed && w.closed()) return WaitEnd::kClosed;
        int slice = kSliceMs;
        if (w.timeout_ms > 0) {
            auto now = Clock::now();
            if (now >= deadline) return WaitEnd::kTimedOut;
            // Rounded up so that a fraction of a millisecond never becomes a zero wait that spins:
            // 3.2 ms left gives a slice of 4.
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            if (left < slice) slice = static_cast<int>(left);
        }
        {
            // The inner scope takes the Win16 lock back before the attempt and the next hook run.
            Win16Released unlocked;
            w.wait(slice);
        }
        if (w.attempt()) return WaitEnd::kDone;
    }
}

WaitEnd block_on_socket(const SocketRef& s, unsigned events, int timeout_ms, std::function<bool()> attempt) {
    BlockingWait w;
    w.attempt = std::move(attempt);
    w.timeout_ms = timeout_ms;
    w.closed = [&s] {
        TableLock lock(table_mutex());
        return s->closed;
    };
    w.wait = [&s, events](int ms) {
        int fd;
        {
            TableLock lock(table_mutex());
            fd = s->closed ? -1 : s->fd;
        }
        if (fd >= 0 && events) (void)host::poll_one(fd, events, ms);
        else host::sleep_ms(ms);
    };
    return block_until(w);
}

int wait_error(WaitEnd end) {
    switch (end) {
    case WaitEnd::kDone: return 0;
    case WaitEnd::kCancelled: return WSAEINTR;
    case WaitEnd::kTimedOut: return WSAETIMEDOUT;
    case WaitEnd::kClosed: return WSAEINTR;
    }
    return WSAEINTR;
}

}  // namespace winsock::detail
