// What each WinSock failure means to the wrapper, by build: the result
// code, whether the call waits and tries again, and the diagnostic box
// (its text's number; the texts are in conduit.rc) shown first for the
// errors nobody expects.
#pragma once

#include "conduit.h"
#include "conduit_build.h"

namespace conduit {

// The diagnostic texts, filled with the WinSock error where they hold %d.
enum TextId : unsigned {
    kNoText = 0,
    kTextUnexpected = 6001,         // waiting build: connect
    kTextGetBufferSelect = 6002,
    kTextGetBuffer = 6003,
    kTextPutDataSelect = 6004,
    kTextPutDataSend = 6005,
    kTextUnexpectedAsync = 6021,    // asynchronous build: connect
    kTextGetBufferAsync = 6022,
    kTextUnexpectedEvent = 6041,
    kTextAsyncSelectFails = 6042,
    kTextPutDataInProgress = 6043,
    kTextRegisterClass = 6044,
    kTextCreateWindow = 6045,
};

enum class Step {
    kFail,     // the call ends with `code`
    kWait,     // wait for the socket (select, or the socket's event) and try again
    kSucceed,  // as good as success
};

struct Outcome {
    Step step = Step::kFail;
    Result code = CONDUIT_OK;
    TextId text = kNoText;
};

// WSAStartup's answer: the three failures the wrapper names; any other
// counts as success.
[[nodiscard]] Result startup_result(int error);

// connect on a fresh socket failed with `error`.
[[nodiscard]] Outcome connect_failure(Build build, int error);
// An asynchronous connect reported `error` in its event.
[[nodiscard]] Result connect_event_result(int error);

// recv failed with `error`. A WSAEINPROGRESS means the task is inside a
// blocking WinSock call (this call came from its blocking hook): such a
// call answers "busy" rather than "not connected", which would make the
// caller drop a connection that is fine.
[[nodiscard]] Outcome receive_failure(Build build, int error, bool dont_wait);

// send failed with `error`. WSAEINPROGRESS cannot pass while this call
// runs (it came from the blocking hook of a call it would have to wait
// for), so trying again would never end: it answers "busy".
[[nodiscard]] Outcome send_failure(Build build, int error);

}  // namespace conduit
