/*
 * Turns a WinSock error number into what the calling code does next: end with a result code, wait
 * and try again, or carry on as after a success. The functions work from their arguments alone and
 * keep no state, so they can be called in any order. Waiting, and showing the text that an outcome
 * names, are left to the caller.
 */
#include "conduit_results.h"

#include "winsock_errors.h"

namespace conduit {

using namespace winsock;

// Zero takes the default branch too, so WSAStartup's return value can be passed in as it is.
Result startup_result(int error) {
    switch (error) {
    case WSAVERNOTSUPPORTED: return CONDUIT_ERR_VERSION;
    case WSAEINVAL: return CONDUIT_ERR_STARTUP_ARGUMENT;
    case WSASYSNOTREADY: return CONDUIT_ERR_NOT_READY;
    default: return CONDUIT_OK;
    }
}

Outcome connect_failure(Build build, int error) {
    if (error == WSAECONNREFUSED) return {Step::kFail, CONDUIT_ERR_REFUSED, kNoText};
    if (error == WSAEWOULDBLOCK)
        return build == Build::kWaiting ? Outcome{Step::kSucceed, CONDUIT_OK, kNoText}
                                        : Outcome{Step::kWait, CONDUIT_OK, kNoText};
    return {Step::kFail, CONDUIT_ERR_CONNECT, build == Build::kWaiting ? kTextUnexpected : kTextUnexpectedAsync};
}

// A refusal keeps its own code; a time-out, 10060, becomes 4060. Zero is not treated as success
// here.
Result connect_event_result(int error) {
    return error == WSAECONNREFUSED ? CONDUIT_ERR_REFUSED : static_cast<Result>(error - 6000);
}

Outcome receive_failure(Build build, int error, bool dont_wait) {
    if (build == Build::kWaiting) {
        if (error == WSAEWOULDBLOCK) return {Step::kFail, CONDUIT_ERR_WAIT, kNoText};
        // The range runs from 10050 to 10054; WSAENOTCONN is 10057, outside it, and needs its own
        // test.
        if ((error >= WSAENETDOWN && error <= WSAECONNRESET) || error == WSAENOTCONN)
            return {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kNoText};
        return {Step::kFail, error == WSAEINPROGRESS ? CONDUIT_ERR_BUSY : CONDUIT_ERR_NOT_CONNECTED, kTextGetBuffer};
    }
    if (error == WSAEWOULDBLOCK || error == WSAEINPROGRESS)
        return dont_wait ? Outcome{Step::kFail, CONDUIT_ERR_WAIT, kNoText} : Outcome{Step::kWait, CONDUIT_OK, kNoText};
    return {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kTextGetBufferAsync};
}

Outcome send_failure(Build build, int error) {
    if (build == Build::kWaiting) {
        if (error == WSAEWOULDBLOCK) return {Step::kWait, CONDUIT_OK, kNoText};
        if (error == WSAEINPROGRESS) return {Step::kFail, CONDUIT_ERR_BUSY, kNoText};
        if (error == WSAENOTCONN) return {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kNoText};
        return {Step::kFail, CONDUIT_ERR_SEND, kTextPutDataSend};
    }
    if (error == WSAEWOULDBLOCK) return {Step::kWait, CONDUIT_OK, kNoText};
    if (error == WSAEINPROGRESS) return {Step::kFail, CONDUIT_ERR_BUSY, kTextPutDataInProgress};
    return {Step::kFail, CONDUIT_ERR_SEND, kNoText};
}

}  // namespace conduit
