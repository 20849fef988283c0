// The asynchronous build's connection states and what a socket event
// (WSAAsyncSelect's message) does to them.
#pragma once

#include <cstdint>

namespace conduit {

enum class State : std::uint8_t {
    kConnecting = 0,  // waiting for the connection to complete
    kSending = 1,     // waiting until sending is possible
    kReceiving = 2,   // waiting for data
    kArrived = 3,     // the awaited event arrived
    kIdle = 4,        // ready for the next call
    kPeerClosed = 6,  // the peer closed the connection
    kFailed = 7,      // an event reported an error (kept in the record)
};

// Applies one event (WSAAsyncSelect's event and error words): an error
// makes the state kFailed and is kept in `error`; FD_CLOSE makes it
// kPeerClosed; FD_READ, FD_WRITE and FD_CONNECT make it kArrived when it
// waited for them. False for any other event (the caller shows its
// diagnostic box).
[[nodiscard]] bool apply_event(State& state, int& error, unsigned event, unsigned event_error);

// Whether a wait is over: the awaited event came, the peer closed, or an
// event failed. A wait that went on after the peer closed would never end.
[[nodiscard]] bool wait_over(State state);

// Whether a call is waiting on the connection (a nested call finds it busy).
[[nodiscard]] bool waiting(State state);

}  // namespace conduit
