// The wrapper's rules that need no network, for both builds from one
// table each: the service's port, what WinSock's failures mean, the
// asynchronous states, and how writes are cut and buffered.
#include "conduit_buffers.h"
#include "conduit_events.h"
#include "conduit_port.h"
#include "conduit_results.h"
#include "winsock_defs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace conduit;
using namespace winsock;

constexpr Build kBoth[] = {Build::kWaiting, Build::kAsync};

// One row gives a service text and a look-up answer, with the result expected from each build.
// waiting_looks_up is kept apart because the waiting build skips the look-up for some texts, while
// the asynchronous build asks every time.
struct PortCase {
    const char* service;
    ServiceLookup lookup;  // what the services answer
    PortChoice waiting, async;
    bool waiting_looks_up;
};

// Runs each text through both builds with a canned look-up, so no services file or network is
// touched. Both the answer and the number of look-ups are checked.
TEST(ConduitRules, TheServicesPortByBuild) {
    const ServiceLookup nntp{true, 119, 0};
    // WSANO_DATA is the one failure after which the asynchronous build reads the digits. The other
    // failures below show that it gives up on them even for a text such as "119".
    const ServiceLookup none{false, 0, WSANO_DATA};
    const ServiceLookup broken{false, 0, WSANO_RECOVERY};
    const ServiceLookup again{false, 0, WSATRY_AGAIN};
    const ServiceLookup unstarted{false, 0, WSANOTINITIALISED};
    const PortChoice unknown{CONDUIT_ERR_RESOLVE_SERVICE, 0};
    // The waiting build's expected codes follow its subtraction: WSATRY_AGAIN is 11002 and gives
    // 6002, WSANOTINITIALISED is 10093 and gives 5093. Among the numbers out of range, 65655 is
    // the telling one: cut to 16 bits it would be 65655 - 65536 = 119, a valid port, so a missing
    // range check would show up as a success.
    const PortCase cases[] = {
        {"nntp", nntp, {0, 119}, {0, 119}, true},
        {"nntp", none, unknown, unknown, true},
        {"nntp", broken, unknown, unknown, true},
        {"nntp", again, {WSATRY_AGAIN - 5000, 0}, unknown, true},
        {"nntp", unstarted, {WSANOTINITIALISED - 5000, 0}, unknown, true},
        {"119", none, {0, 119}, {0, 119}, false},
        {"119", again, {0, 119}, unknown, false},
        // Digits and then a letter: a name to the waiting build, the
        // digits' port to the asynchronous one.
        {"119x", none, unknown, {0, 119}, true},
        {"119x", again, {WSATRY_AGAIN - 5000, 0}, unknown, true},
        {"", none, unknown, unknown, false},
        {"x119", none, unknown, unknown, true},
        {"65535", none, {0, 65535}, {0, 65535}, false},
        // No port: 0, and numbers that 16 bits would cut to another one.
        {"0", none, unknown, unknown, false},
        {"65536", none, unknown, unknown, false},
        {"65655", none, unknown, unknown, false},
        {"99999999999999999999999", none, unknown, unknown, false},
    };
    for (const PortCase& k : cases) {
        for (Build b : kBoth) {
            // Counted afresh for each build, since both builds run the same row.
            int asked = 0;
            PortChoice got = service_port(b, k.service, [&] {
                ++asked;
                return k.lookup;
            });
            const PortChoice& want = b == Build::kWaiting ? k.waiting : k.async;
            SCOPED_TRACE(std::string(k.service) + (b == Build::kWaiting ? " waiting" : " async") + " error " +
                         std::to_string(k.lookup.error));
            EXPECT_EQ(got.code, want.code);
            EXPECT_EQ(got.port, want.port);
            // The condition groups as (async or waiting_looks_up) ? 1 : 0. An exact count also
            // catches a second look-up for one call, and a look-up made for an all-digit text in
            // the waiting build.
            EXPECT_EQ(asked, b == Build::kAsync || k.waiting_looks_up ? 1 : 0);
        }
    }
}

TEST(ConduitRules, StartUpFailuresTheWrapperNames) {
    EXPECT_EQ(startup_result(0), CONDUIT_OK);
    EXPECT_EQ(startup_result(WSAVERNOTSUPPORTED), CONDUIT_ERR_VERSION);
    EXPECT_EQ(startup_result(WSAEINVAL), CONDUIT_ERR_STARTUP_ARGUMENT);
    EXPECT_EQ(startup_result(WSASYSNOTREADY), CONDUIT_ERR_NOT_READY);
    EXPECT_EQ(startup_result(WSANOTINITIALISED), CONDUIT_OK);  // any other counts as success
}

// The same error is given to both builds, and each has its own expected outcome. The connect,
// receive and send tables share this type.
struct FailureCase {
    int error;
    Outcome waiting, async;
};

// Compares field by field, so a failed check names the part that differs. The callers'
// SCOPED_TRACE adds the error number, which this helper does not know.
void expect_outcome(const Outcome& got, const Outcome& want) {
    EXPECT_EQ(got.step, want.step);
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.text, want.text);
}

// WSAEWOULDBLOCK is the row where the builds part in what they do: the waiting build goes on as
// connected, the asynchronous one waits for its event. For unexpected errors only the text
// differs.
TEST(ConduitRules, ConnectFailuresByBuild) {
    const FailureCase cases[] = {
        {WSAECONNREFUSED, {Step::kFail, CONDUIT_ERR_REFUSED, kNoText}, {Step::kFail, CONDUIT_ERR_REFUSED, kNoText}},
        {WSAEWOULDBLOCK, {Step::kSucceed, 0, kNoText}, {Step::kWait, 0, kNoText}},
        {WSAEADDRNOTAVAIL, {Step::kFail, CONDUIT_ERR_CONNECT, kTextUnexpected},
         {Step::kFail, CONDUIT_ERR_CONNECT, kTextUnexpectedAsync}},
        {WSAENETUNREACH, {Step::kFail, CONDUIT_ERR_CONNECT, kTextUnexpected},
         {Step::kFail, CONDUIT_ERR_CONNECT, kTextUnexpectedAsync}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.error);
        expect_outcome(connect_failure(Build::kWaiting, k.error), k.waiting);
        expect_outcome(connect_failure(Build::kAsync, k.error), k.async);
    }
    // What an asynchronous connect's event says.
    EXPECT_EQ(connect_event_result(WSAECONNREFUSED), CONDUIT_ERR_REFUSED);
    // 10060 - 6000 = 4060: a failure told by the event keeps its WinSock number in the code,
    // unlike the single CONDUIT_ERR_CONNECT for a connect that fails at once.
    EXPECT_EQ(connect_event_result(WSAETIMEDOUT), WSAETIMEDOUT - 6000);
    EXPECT_EQ(connect_event_result(WSAENETUNREACH), WSAENETUNREACH - 6000);
}

TEST(ConduitRules, ReceiveFailuresByBuild) {
    // Despite its name, this outcome ends the call, with the code CONDUIT_ERR_WAIT. The one that
    // makes the call wait and retry is `again`, below.
    const Outcome wait{Step::kFail, CONDUIT_ERR_WAIT, kNoText};
    const Outcome gone{Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kNoText};
    const Outcome again{Step::kWait, 0, kNoText};
    // Rows for a read that is allowed to wait. WSAENETDOWN and WSAECONNRESET are the two ends of
    // the waiting build's quiet range, 10050 and 10054. WSAENOBUFS, 10055, lies just past it and
    // so gets the same code but with a diagnostic text.
    const FailureCase may_wait[] = {
        {WSAEWOULDBLOCK, wait, again},
        {WSAEINPROGRESS, {Step::kFail, CONDUIT_ERR_BUSY, kTextGetBuffer}, again},
        {WSAENETDOWN, gone, {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kTextGetBufferAsync}},
        {WSAECONNABORTED, gone, {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kTextGetBufferAsync}},
        {WSAECONNRESET, gone, {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kTextGetBufferAsync}},
        {WSAENOTCONN, gone, {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kTextGetBufferAsync}},
        {WSAENOBUFS, {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kTextGetBuffer},
         {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kTextGetBufferAsync}},
    };
    for (const auto& k : may_wait) {
        SCOPED_TRACE(k.error);
        expect_outcome(receive_failure(Build::kWaiting, k.error, false), k.waiting);
        expect_outcome(receive_failure(Build::kAsync, k.error, false), k.async);
    }
    // A read that must not wait never waits.
    expect_outcome(receive_failure(Build::kAsync, WSAEWOULDBLOCK, true), wait);
    expect_outcome(receive_failure(Build::kAsync, WSAEINPROGRESS, true), wait);
    // The waiting build gives this same answer with the flag false in the table above: its reading
    // of the error does not depend on dont_wait.
    expect_outcome(receive_failure(Build::kWaiting, WSAEWOULDBLOCK, true), wait);
}

// WSAENOTCONN separates the builds: the waiting one reports it as not connected, the asynchronous
// one as a plain send error. WSAEINPROGRESS must not come back as a wait in either build.
TEST(ConduitRules, SendFailuresByBuild) {
    const Outcome again{Step::kWait, 0, kNoText};
    const FailureCase cases[] = {
        {WSAEWOULDBLOCK, again, again},
        {WSAEINPROGRESS, {Step::kFail, CONDUIT_ERR_BUSY, kNoText},
         {Step::kFail, CONDUIT_ERR_BUSY, kTextPutDataInProgress}},
        {WSAENOTCONN, {Step::kFail, CONDUIT_ERR_NOT_CONNECTED, kNoText}, {Step::kFail, CONDUIT_ERR_SEND, kNoText}},
        {WSAECONNRESET, {Step::kFail, CONDUIT_ERR_SEND, kTextPutDataSend}, {Step::kFail, CONDUIT_ERR_SEND, kNoText}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.error);
        expect_outcome(send_failure(Build::kWaiting, k.error), k.waiting);
        expect_outcome(send_failure(Build::kAsync, k.error), k.async);
    }
}

// One step of the state machine: the state before, the event with its error, and the state after.
// `known` is the return value expected from apply_event, false for an event it does not handle.
struct EventCase {
    State before;
    unsigned event, error;
    State after;
    bool known;
};

TEST(ConduitRules, SocketEventsMoveTheStates) {
    const EventCase cases[] = {
        {State::kConnecting, FD_CONNECT, 0, State::kArrived, true},
        {State::kConnecting, FD_CONNECT, WSAECONNREFUSED, State::kFailed, true},
        {State::kSending, FD_WRITE, 0, State::kArrived, true},
        {State::kReceiving, FD_READ, 0, State::kArrived, true},
        // An event nobody waits for changes nothing.
        {State::kIdle, FD_READ, 0, State::kIdle, true},
        {State::kReceiving, FD_WRITE, 0, State::kReceiving, true},
        {State::kSending, FD_READ, 0, State::kSending, true},
        {State::kIdle, FD_CONNECT, 0, State::kIdle, true},
        {State::kReceiving, FD_CLOSE, 0, State::kPeerClosed, true},
        {State::kIdle, FD_CLOSE, 0, State::kPeerClosed, true},
        {State::kReceiving, FD_CLOSE, WSAECONNRESET, State::kFailed, true},
        {State::kIdle, FD_OOB, 0, State::kIdle, false},
        {State::kIdle, FD_ACCEPT, 0, State::kIdle, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(k.before)) + " event " + std::to_string(k.event));
        // apply_event changes the state and the error through its arguments, so it works on copies
        // and the table row stays as it was.
        State s = k.before;
        int error = 0;
        EXPECT_EQ(apply_event(s, error, k.event, k.error), k.known);
        EXPECT_EQ(s, k.after);
        // The event's error must reach the caller's variable: the refused connect and the reset
        // close leave their WinSock numbers there, the other rows leave zero.
        EXPECT_EQ(error, static_cast<int>(k.error));
    }
    // A wait ends on its event, on the peer's close and on an error.
    EXPECT_TRUE(wait_over(State::kArrived));
    EXPECT_TRUE(wait_over(State::kPeerClosed));
    EXPECT_TRUE(wait_over(State::kFailed));
    // The three states that stand for a wait under way must not end it, or a waiting call would
    // return before its event came.
    EXPECT_FALSE(wait_over(State::kReceiving));
    EXPECT_FALSE(wait_over(State::kSending));
    EXPECT_FALSE(wait_over(State::kConnecting));
}

// A writer that records the sizes and bytes it was given.
struct Recorder {
    std::vector<std::uint32_t> sizes;
    std::string bytes;
    // Compared with the number of calls made so far, so the default of -1 matches no call. The
    // cast to int keeps that comparison signed.
    int fail_at = -1;  // the call that fails (0: the first)
    Result operator()(const char* p, std::uint32_t n) {
        if (static_cast<int>(sizes.size()) == fail_at) {
            // A failed call records its size but not its bytes. The size moves the count past
            // fail_at, so only that one call fails and a retry succeeds.
            sizes.push_back(n);
            return CONDUIT_ERR_SEND;
        }
        sizes.push_back(n);
        bytes.append(p, n);
        return CONDUIT_OK;
    }
};

// Letters repeat every 26 bytes, and neither 512 nor 1024 is a multiple of 26, so a piece that is
// skipped, repeated or swapped changes the text. `from` shifts the start, to tell two blocks of
// data apart.
std::string pattern(size_t n, size_t from = 0) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (from + i) % 26);
    return s;
}

TEST(ConduitRules, DirectWritesGoOutInPiecesOfAtMost1024) {
    std::string data = pattern(2500);
    Recorder r;
    EXPECT_EQ(put_in_pieces(data.data(), 2500, [&](const char* p, std::uint32_t n) { return r(p, n); }), 0);
    // 2500 - 2 * 1024 = 452, so the last piece is short rather than padded.
    EXPECT_EQ(r.sizes, (std::vector<std::uint32_t>{1024, 1024, 452}));
    EXPECT_EQ(r.bytes, data);

    Recorder none;
    // With a length of zero the null pointer must not be read, and the writer must not be called
    // even once.
    EXPECT_EQ(put_in_pieces(nullptr, 0, [&](const char* p, std::uint32_t n) { return none(p, n); }), 0);
    EXPECT_TRUE(none.sizes.empty());

    Recorder failing;
    // The second piece fails. Its error comes back unchanged and the last 452 bytes are not tried,
    // which the two recorded sizes show.
    failing.fail_at = 1;
    EXPECT_EQ(put_in_pieces(data.data(), 2500, [&](const char* p, std::uint32_t n) { return failing(p, n); }),
              CONDUIT_ERR_SEND);
    EXPECT_EQ(failing.sizes, (std::vector<std::uint32_t>{1024, 1024}));
}

TEST(ConduitRules, BufferedWritesSendWhole512ByteBuffers) {
    char space[kBufferSize];
    // The same buffer serves all three parts of this test, each with its own recorder. Every part
    // relies on the one before having left the count at zero.
    SendBuffer b{space, 0};
    Recorder r;
    auto write = [&](const char* p, std::uint32_t n) { return r(p, n); };
    std::string data = pattern(600);
    // 600 bytes on an empty buffer: 512 at once, 88 kept for the flush.
    EXPECT_EQ(put_buffered(b, data.data(), 600, write), 0);
    EXPECT_EQ(r.sizes, (std::vector<std::uint32_t>{512}));
    EXPECT_EQ(b.count, 88);
    EXPECT_EQ(flush_buffer(b, write), 0);
    EXPECT_EQ(r.sizes, (std::vector<std::uint32_t>{512, 88}));
    EXPECT_EQ(r.bytes, data);
    EXPECT_EQ(b.count, 0);
    // A flush of nothing writes nothing and succeeds.
    EXPECT_EQ(flush_buffer(b, write), 0);
    // The last size is 0: the writer is still called, with no bytes to send, so a writer given to
    // flush_buffer has to accept a length of zero.
    EXPECT_EQ(r.sizes.back(), 0u);

    // Below 512 the data is only appended; the byte that makes 512 sends.
    Recorder small;
    auto write_small = [&](const char* p, std::uint32_t n) { return small(p, n); };
    std::string more = pattern(512, 3);
    EXPECT_EQ(put_buffered(b, more.data(), 511, write_small), 0);
    EXPECT_TRUE(small.sizes.empty());
    // The buffer is sent in the very call that fills it, not held until the next write, so the
    // count is back at zero without a flush.
    EXPECT_EQ(put_buffered(b, more.data() + 511, 1, write_small), 0);
    EXPECT_EQ(small.sizes, (std::vector<std::uint32_t>{512}));
    EXPECT_EQ(small.bytes, more);
    EXPECT_EQ(b.count, 0);

    // 2000 bytes on 100 buffered: three whole buffers and 564 - 512 kept.
    Recorder big;
    auto write_big = [&](const char* p, std::uint32_t n) { return big(p, n); };
    std::string head = pattern(100), body = pattern(2000, 7);
    EXPECT_EQ(put_buffered(b, head.data(), 100, write_big), 0);
    EXPECT_EQ(put_buffered(b, body.data(), 2000, write_big), 0);
    // The first send joins the 100 bytes held with 412 of the new ones. Three more take 1536,
    // which leaves 2000 - 412 - 1536 = 52 in the buffer.
    EXPECT_EQ(big.sizes, (std::vector<std::uint32_t>{512, 512, 512, 512}));
    EXPECT_EQ(b.count, 2100 - 4 * 512);
    EXPECT_EQ(flush_buffer(b, write_big), 0);
    // The joined text proves the order across the two writes: the 100 earlier bytes go out ahead
    // of the body, and the flush adds the last 52.
    EXPECT_EQ(big.bytes, head + body);
}

TEST(ConduitRules, AFailedBufferedSendKeepsTheFullBufferForTheNextWrite) {
    char space[kBufferSize];
    SendBuffer b{space, 0};
    Recorder r;
    // Only the first call fails, so the flush below reaches a writer that works again.
    r.fail_at = 0;
    auto write = [&](const char* p, std::uint32_t n) { return r(p, n); };
    std::string data = pattern(700);
    EXPECT_EQ(put_buffered(b, data.data(), 700, write), CONDUIT_ERR_SEND);
    // The buffer took 512 of the 700 bytes before the send failed. They stay counted, so an error
    // from put_buffered does not mean that nothing was taken.
    EXPECT_EQ(b.count, kBufferSize);
    // The flush sends those 512 bytes; the rest was never taken.
    EXPECT_EQ(flush_buffer(b, write), 0);
    EXPECT_EQ(r.bytes, data.substr(0, 512));
    EXPECT_EQ(b.count, 0);
}

TEST(ConduitRules, TheReceiveBufferHandsOutWhatWasFilled) {
    char space[kBufferSize] = "abc";
    // The storage already holds "abc", but both counters are zero. The first take must fail,
    // because what can be read depends on the counters and not on the bytes lying in the space.
    ReceiveBuffer b{space, 0, 0};
    char c = 0;
    EXPECT_FALSE(b.take(c));
    // Makes the three bytes available, as after a receive that put them straight into the storage.
    b.filled(3);
    std::string got;
    while (b.take(c)) got += c;
    EXPECT_EQ(got, "abc");
    EXPECT_FALSE(b.take(c));
}

}  // namespace
