/*
 * Moves a connection's state on as socket events come in, and tells which states end a wait and
 * which make the connection busy. kArrived counts as both: the wait is over, yet the call that
 * waited has not finished with the connection.
 */
#include "conduit_events.h"

#include "winsock_defs.h"

namespace conduit {

bool apply_event(State& state, int& error, unsigned event, unsigned event_error) {
    if (event_error) {
        state = State::kFailed;
        error = static_cast<int>(event_error);
        return true;
    }
    switch (event) {
    case winsock::FD_CLOSE: state = State::kPeerClosed; return true;
    case winsock::FD_READ:
        // An event that nobody waits for leaves the state alone but still answers true, so that it
        // brings no diagnostic box.
        if (state == State::kReceiving) state = State::kArrived;
        return true;
    case winsock::FD_WRITE:
        if (state == State::kSending) state = State::kArrived;
        return true;
    case winsock::FD_CONNECT:
        if (state == State::kConnecting) state = State::kArrived;
        return true;
    default: return false;
    }
}

bool wait_over(State state) {
    return state == State::kArrived || state == State::kPeerClosed || state == State::kFailed;
}

bool waiting(State state) {
    return state == State::kConnecting || state == State::kSending || state == State::kReceiving ||
           state == State::kArrived;
}

}  // namespace conduit
