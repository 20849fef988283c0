// Both builds of the wrapper against the line peer, each test from one
// table of the two DLLs, its calls made on a 16-bit task as the news
// reader makes them.
#include "conduit_test_support.h"

#include "hooks.h"
#include "machine.h"
#include "memory_faults.h"
#include "queue.h"
#include "task.h"
#include "timer.h"
#include "winsock16.h"
#include "winsock_faults.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace conduit_test {
namespace {

using Clock = std::chrono::steady_clock;

// Lines of many lengths, `total` bytes in all.
std::string many_lines(size_t total) {
    std::string out;
    for (unsigned n = 0; out.size() < total; ++n) {
        std::string line = "line " + std::to_string(n) + " ";
        line.append(n * 37 % 90, static_cast<char>('a' + n % 26));
        line += "\r\n";
        out += line;
    }
    // Cuts the last line so that the size is exactly `total`. The text may then end without a line
    // feed, which a sender going line by line has to allow for.
    out.resize(total);
    return out;
}

// A port nothing listens on.
std::uint16_t closed_port() {
    // A peer is started only to learn a port that can be had, and stopped again so that a connect
    // to it is refused.
    testservers::LinePeer p;
    EXPECT_TRUE(p.start({})) << p.error();
    std::uint16_t port = p.port();
    p.stop();
    return port;
}

// Whether WinSock is started for the calling task.
bool task_has_winsock() {
    winsock16::SOCKET s = winsock16::socket(AF_INET, winsock::SOCK_STREAM, 0);
    // Only WSANOTINITIALISED means that WinSock is not started; a socket refused for another
    // reason still answers true.
    if (s == winsock16::INVALID_SOCKET) return winsock16::WSAGetLastError() != winsock::WSANOTINITIALISED;
    winsock16::closesocket(s);
    return true;
}

// The report of the peer's n-th connection (they may end in any order).
bool report_of(testservers::LinePeer& peer, unsigned connection, testservers::LinePeerReport& out) {
    // Reports of other connections are taken and dropped on the way, so a test that needs them
    // must not look for them afterwards. After eight reports without the wanted one it gives up.
    for (int i = 0; i < 8; ++i) {
        if (!peer.next_report(out, 30000)) return false;
        if (out.connection == connection) return true;
    }
    return false;
}

// Adds nothing to ConduitTest but a suite name of its own; the tests below run once for each build
// through the instantiation at the end.
class ConduitPeerTest : public ConduitTest {};

TEST_P(ConduitPeerTest, ConnectsByServiceNameAndNumberAndReadsLinesSentInOddPieces) {
    testservers::LinePeer peer;
    // With pieces of 7 the 21 characters of the greeting line need three of them, so getchar has
    // to refill its buffer in the middle of a line.
    start_peer(peer, {"--greeting", "200 line-peer ready", "--echo", "--pieces", "7", "--gap-ms", "3"});
    const std::string services[] = {"linepeer", std::to_string(peer.port())};
    ASSERT_TRUE(run_job([&] {
        for (const std::string& service : services) {
            SCOPED_TRACE(service);
            Handle h = 0;
            ASSERT_EQ(c().connect("peerhost", service.c_str(), &h), 0);
            EXPECT_NE(h, 0u);
            std::string line;
            EXPECT_EQ(read_line(h, line), 0);
            EXPECT_EQ(line, "200 line-peer ready\r\n");
            expect_echo(h, "hello there\r\n");
            // The 7 and 6 characters stay far below the 512 of the send buffer, so put_buffered
            // only gathers them and the line goes out with the flush.
            EXPECT_EQ(c().put_data_buffered(h, "second ", 7), 0);
            EXPECT_EQ(c().put_data_buffered(h, "line\r\n", 6), 0);
            EXPECT_EQ(c().put_data_flush(h), 0);
            EXPECT_EQ(read_line(h, line), 0);
            EXPECT_EQ(line, "second line\r\n");
            // Nothing more has come: a read that must not wait says so.
            char ch = 0;
            EXPECT_EQ(c().getchar(h, 1, &ch), CONDUIT_ERR_WAIT);
            EXPECT_EQ(c().close(h), 0);
            // The handle is no connection any more.
            EXPECT_EQ(c().close(h), CONDUIT_ERR_NOT_A_SOCKET);
            EXPECT_EQ(c().getchar(h, 1, &ch), CONDUIT_ERR_NOT_A_SOCKET);
        }
    }));
    // One report for each service in the loop. Both connections sent the same two lines, so it
    // does not matter which report comes first.
    for (int i = 0; i < 2; ++i) {
        testservers::LinePeerReport r;
        ASSERT_TRUE(peer.next_report(r));
        EXPECT_EQ(r.lines, 2u);
        EXPECT_EQ(r.fnv, testservers::fnv1a64_hex("hello there\r\nsecond line\r\n"));
    }
    EXPECT_TRUE(box_texts().empty());
}

TEST_P(ConduitPeerTest, AHundredKilobytesBufferedOrDirectArriveWholeAndInOrder) {
    testservers::LinePeer peer;
    start_peer(peer, {});
    // 102400 bytes are exactly 200 buffers of 512, so the last buffered send happens inside
    // put_data_buffered and the flush finds nothing left. The direct write makes 100 pieces of
    // 1024 from the same data.
    const std::string data = many_lines(100 * 1024);
    ASSERT_TRUE(run_job([&] {
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        // Line by line through the buffer, as a posting is sent.
        size_t at = 0;
        while (at < data.size()) {
            size_t end = data.find('\n', at);
            // The line feed belongs to its line, hence the + 1; a last line without one runs to
            // the end of the data.
            end = end == std::string::npos ? data.size() : end + 1;
            ASSERT_EQ(c().put_data_buffered(h, data.data() + at, static_cast<std::uint32_t>(end - at)), 0);
            at = end;
        }
        EXPECT_EQ(c().put_data_flush(h), 0);
        EXPECT_EQ(c().close(h), 0);
        // And at once.
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        EXPECT_EQ(c().put_data(h, data.data(), static_cast<std::uint32_t>(data.size())), 0);
        EXPECT_EQ(c().close(h), 0);
    }));
    for (int i = 0; i < 2; ++i) {
        testservers::LinePeerReport r;
        ASSERT_TRUE(peer.next_report(r));
        // The length shows that nothing was lost or sent twice, the hash that the bytes kept their
        // order. Both ways of writing must give the same report.
        EXPECT_EQ(r.received, data.size());
        EXPECT_EQ(r.fnv, testservers::fnv1a64_hex(data));
    }
}

TEST_P(ConduitPeerTest, ThePeersLastLineArrivesBeforeNotConnectedAndNothingHangs) {
    testservers::LinePeer peer;
    start_peer(peer, {"--greeting", "200 hi", "--close-after", "1", "--last", "205 closing connection",
                      "--last-delay-ms", "300"});
    ASSERT_TRUE(run_job([&] {
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        std::string line;
        ASSERT_EQ(read_line(h, line), 0);
        EXPECT_EQ(line, "200 hi\r\n");
        ASSERT_EQ(c().put_data(h, "QUIT\r\n", 6), 0);
        // The read waits while the peer answers and closes.
        EXPECT_EQ(read_line(h, line), 0);
        EXPECT_EQ(line, "205 closing connection\r\n");
        char ch = 0;
        // With the last line read, the buffer is empty and the peer gone. Both kinds of read must
        // say so: dont_wait may not turn a closed connection into CONDUIT_ERR_WAIT, or a caller
        // that polls would go on for ever.
        EXPECT_EQ(c().getchar(h, 0, &ch), CONDUIT_ERR_NOT_CONNECTED);
        EXPECT_EQ(c().getchar(h, 1, &ch), CONDUIT_ERR_NOT_CONNECTED);
        // The peer's close does not end the record. The handle stays valid until the caller closes
        // it, so this must succeed.
        EXPECT_EQ(c().close(h), 0);
    }, 20000));
    EXPECT_TRUE(box_texts().empty());
}

TEST_P(ConduitPeerTest, APeerThatClosesWhileAReadWaitsEndsTheRead) {
    testservers::LinePeer peer;
    // No greeting and no last line are asked for, so the read finds no character to hand out and
    // can end only with the peer's close.
    start_peer(peer, {"--close-after", "1", "--last-delay-ms", "300"});
    ASSERT_TRUE(run_job([&] {
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        ASSERT_EQ(c().put_data(h, "QUIT\r\n", 6), 0);
        auto start = Clock::now();
        char ch = 0;
        EXPECT_EQ(c().getchar(h, 0, &ch), CONDUIT_ERR_NOT_CONNECTED);
        // The peer is told to wait 300 ms. Ten seconds leave room for a slow machine and are still
        // well below the waiting build's 30-second time-out, so a read that merely timed out fails
        // here.
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(c().close(h), 0);
    }, 20000));
}

// What a call made from a timer of the task gets while a write waits on a
// full socket.
struct Nested {
    // Counted by on_tick and read after the write, which shows how long the task's messages kept
    // being dispatched.
    std::atomic<int> ticks{0};
    // This and the next two start at -1, so that a call the timer never made cannot pass for
    // CONDUIT_OK.
    std::atomic<int> getchar_result{-1};
    std::atomic<int> put_result{-1};
    std::atomic<int> close_result{-1};
    // Chosen before the write begins. When set, the second tick closes the connection instead of
    // writing to it, and put_result stays -1.
    bool close_from_timer = false;
    // Whether ConduitClass was registered under the library's module while the write was waiting.
    bool class_seen = false;
};
// A timer procedure gets no pointer of the caller's, so blocked_write leaves here what on_tick
// needs. Nested and the peer belong to the running test, so the timer has to be killed before they
// go.
Nested* g_nested = nullptr;
const Calls* g_calls = nullptr;
Handle g_handle = 0;
testservers::LinePeer* g_peer = nullptr;
HMODULE g_module = 0;

// Runs on the writing task, from the messages dispatched while put_data waits. The first tick only
// counts, which gives the socket time to fill; the second makes the nested calls; the fourth lets
// the peer read, so that the write can go on.
void CALLBACK on_tick(HWND, UINT, UINT_PTR, DWORD) {
    Nested& n = *g_nested;
    // The count is copied, so that this tick keeps its own number even if another one runs during
    // its calls.
    int tick = ++n.ticks;
    if (tick == 2) {
        char ch = 0;
        // The read comes before the close: after a close that took, the handle finds nothing and
        // the read would answer CONDUIT_ERR_NOT_A_SOCKET instead.
        n.getchar_result = g_calls->getchar(g_handle, 1, &ch);
        if (n.close_from_timer) n.close_result = g_calls->close(g_handle);
        else n.put_result = g_calls->put_data(g_handle, "x", 1);
        WNDCLASSA wc{};
        n.class_seen = GetClassInfoA(g_module, "ConduitClass", &wc) != FALSE;
        // Posted in the middle of the write. The code 5 lets blocked_write recognise this very
        // message afterwards and see that the wait did not swallow it.
        PostQuitMessage(5);
    }
    // If the second tick closed the connection, the write may end and the timer be killed before
    // this is reached, so that test asks the peer for no report.
    if (tick == 4) g_peer->release_reads();
}

// A write of 16 MB to a peer that reads nothing until the fourth tick of
// a 250 ms timer: the write waits on a full socket meanwhile.
void blocked_write(const Calls& calls, HMODULE module, testservers::LinePeer& peer, Nested& n,
                   const std::string& data, Result& put, bool& quit_kept) {
    g_nested = &n;
    g_calls = &calls;
    g_peer = &peer;
    g_module = module;
    // A failed ASSERT leaves only this function. The caller goes on with put still -1 and
    // quit_kept still false, so its own checks fail as well.
    ASSERT_EQ(calls.connect("127.0.0.1", "linepeer", &g_handle), 0);
    // A timer without a window belongs to the task, and its procedure runs only when the task's
    // messages are dispatched. That makes it a measure of whether a waiting call keeps them
    // moving.
    UINT_PTR timer = SetTimer(0, 0, 250, on_tick);
    ASSERT_NE(timer, 0u);
    put = calls.put_data(g_handle, data.data(), static_cast<std::uint32_t>(data.size()));
    KillTimer(0, timer);
    MSG m{};
    // Looks for WM_QUIT alone and removes it, so that it cannot end a later message loop of the
    // same task.
    quit_kept = PeekMessageA(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE) && m.wParam == 5;
}

TEST_P(ConduitPeerTest, AWriteBlockedOnAFullSocketKeepsTheTasksTimerFiring) {
    testservers::LinePeer peer;
    // The peer holds its reads and gets a small receive buffer, so the socket fills up while most
    // of the 16777216 bytes are still unsent.
    start_peer(peer, {"--hold-reads", "--rcvbuf", "4096"});
    // The waiting build's nested write finds WinSock inside its blocking
    // select: its box, then "busy".
    win::msgbox_script_install({IDOK});
    const std::string data = many_lines(16 << 20);
    Nested n;
    Result put = -1;
    bool quit_kept = false;
    ASSERT_TRUE(run_job([&] {
        blocked_write(c(), module(), peer, n, data, put, quit_kept);
        EXPECT_EQ(c().close(g_handle), 0);
        // The last connection took the hidden window and its class along;
        // the next connect makes them again.
        EXPECT_FALSE(class_registered());
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        // Only the asynchronous build registers the class, so async() is itself the expected
        // value, here and for the hidden window.
        EXPECT_EQ(class_registered(), async());
        HWND hidden = FindWindowA("ConduitClass", "WINSOCK");
        EXPECT_EQ(hidden != 0, async());
        if (hidden) {
            EXPECT_FALSE(IsWindowVisible(hidden));
            EXPECT_TRUE(IsIconic(hidden));
        }
        EXPECT_EQ(c().close(h), 0);
        EXPECT_FALSE(class_registered());
    }));
    EXPECT_EQ(put, 0);
    // The fourth tick releases the reads, so a write that ended with fewer ticks never waited for
    // the peer.
    EXPECT_GE(n.ticks, 4);
    // A read that must not wait: busy, or (waiting build) WinSock's own
    // blocking call makes it "wait a bit".
    EXPECT_EQ(n.getchar_result, async() ? CONDUIT_ERR_BUSY : CONDUIT_ERR_WAIT);
    // Both builds refuse the nested write with the same code, but the waiting build shows a box
    // first, which the list below checks.
    EXPECT_EQ(n.put_result, CONDUIT_ERR_BUSY);
    EXPECT_EQ(n.class_seen, async());
    // The quit posted meanwhile is still there for the caller's own loop.
    EXPECT_TRUE(quit_kept);
    std::vector<std::string> boxes = box_texts();
    // 10036 is WSAEINPROGRESS, WinSock's answer to a call made inside a blocking one. The
    // asynchronous build expects no box at all.
    const std::vector<std::string> select_box{"connection::put_data() unexpected error from select: 10036"};
    EXPECT_EQ(boxes, async() ? std::vector<std::string>{} : select_box);
    // Every byte reached the peer, after the close too.
    testservers::LinePeerReport r;
    // Asked for by number, since the second connect above leaves a report too and its short
    // connection may end first.
    ASSERT_TRUE(report_of(peer, 1, r));
    EXPECT_EQ(r.received, data.size());
    EXPECT_EQ(r.fnv, testservers::fnv1a64_hex(data));
}

TEST_P(ConduitPeerTest, AConnectionClosedFromATimerWhileAWriteWaitsEndsThatWrite) {
    testservers::LinePeer peer;
    start_peer(peer, {"--hold-reads", "--rcvbuf", "4096"});
    const std::string data = many_lines(16 << 20);
    Nested n;
    n.close_from_timer = true;
    Result put = -1;
    bool quit_kept = false;
    ASSERT_TRUE(run_job([&] {
        blocked_write(c(), module(), peer, n, data, put, quit_kept);
        // The nested close had closed the socket and only marked the record, because the write was
        // still using it. The write then released it, and as it was the task's last connection,
        // WinSock and the hidden window went too.
        if (async()) {
            // The write ended the connection that the timer closed.
            EXPECT_EQ(c().close(g_handle), CONDUIT_ERR_NOT_A_SOCKET);
            EXPECT_FALSE(class_registered());
            EXPECT_FALSE(task_has_winsock());
        } else {
            // A refused closesocket makes CONDUIT_CLOSE return before it changes the record, so
            // the same handle can be closed once the write is done.
            EXPECT_EQ(c().close(g_handle), 0);
        }
    }));
    // Asynchronous build: the close took, and the waiting write ended with
    // "not connected". Waiting build: WinSock refused the close inside its
    // blocking call, so the write went on to its end.
    EXPECT_EQ(n.close_result, async() ? CONDUIT_OK : CONDUIT_ERR_CLOSE);
    EXPECT_EQ(put, async() ? CONDUIT_ERR_NOT_CONNECTED : CONDUIT_OK);
    EXPECT_TRUE(quit_kept);
    // This time the timer makes no nested write, and a refused close answers its code without a
    // box, so both builds stay silent.
    EXPECT_TRUE(box_texts().empty());
}

TEST_P(ConduitPeerTest, EachTaskKeepsItsOwnConnectionsAndWinSock) {
    testservers::LinePeer peer;
    start_peer(peer, {"--echo"});
    // The flags fix the order across the two tasks: a connects, b connects, a closes, and only
    // then does b check its own connection.
    std::atomic<bool> a_connected{false}, b_connected{false}, a_closed{false};
    // a_winsock_after starts with the opposite of what is expected, so a job that stops early
    // cannot pass that check.
    bool a_winsock_after = true, class_after_a = false;
    HTASK a = start_job([&] {
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        a_connected = true;
        EXPECT_TRUE(job_wait_until([&] { return b_connected.load(); }));
        EXPECT_EQ(c().close(h), 0);
        // Both values are taken before a_closed lets the other job go on, since its close would
        // take the window class away.
        a_winsock_after = task_has_winsock();
        class_after_a = class_registered();
        a_closed = true;
    });
    ASSERT_NE(a, 0u);
    HTASK b = start_job([&] {
        EXPECT_TRUE(job_wait_until([&] { return a_connected.load(); }));
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        b_connected = true;
        EXPECT_TRUE(job_wait_until([&] { return a_closed.load(); }));
        // The other task's last close left this one's connection working.
        EXPECT_TRUE(task_has_winsock());
        expect_echo(h, "ping\r\n");
        EXPECT_EQ(c().close(h), 0);
        EXPECT_FALSE(task_has_winsock());
        EXPECT_FALSE(class_registered());
    });
    ASSERT_NE(b, 0u);
    finish_job(a);
    finish_job(b);
    EXPECT_FALSE(a_winsock_after);
    // Connections are counted by task for WinSock, but the hidden window serves them all: it had
    // to outlive a's last close because b was still connected.
    EXPECT_EQ(class_after_a, async());
}

TEST_P(ConduitPeerTest, AFailedConnectLeavesTheTasksOtherConnectionAlone) {
    testservers::LinePeer peer;
    start_peer(peer, {"--echo"});
    ASSERT_TRUE(run_job([&] {
        Handle first = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &first), 0);
        // Failures before a socket is made, and one after.
        Handle h = 7;
        // new_connection allocates the record, the receive buffer and the send buffer in that
        // order, so 2 spares the record. It still joins the list, and connect_listed turns it
        // away.
        win::fail_allocation(2);  // the receive buffer
        EXPECT_EQ(c().connect("127.0.0.1", "linepeer", &h), CONDUIT_ERR_INVALID_ARGUMENT);
        // h held 7 before the call, so a 0 here was written by the failed connect.
        EXPECT_EQ(h, 0u);
        EXPECT_EQ(c().connect("127.0.0.1", "nosuchservice", &h), CONDUIT_ERR_RESOLVE_SERVICE);
        EXPECT_EQ(c().connect("news.invalid", "linepeer", &h), CONDUIT_ERR_RESOLVE_HOST);
        EXPECT_EQ(c().connect("127.0.0.1", std::to_string(closed_port()).c_str(), &h), CONDUIT_ERR_REFUSED);
        // Each of the four failures released a record of this task, but the first connection is
        // still counted, so WSACleanup must not have run.
        EXPECT_TRUE(task_has_winsock());
        expect_echo(first, "still here\r\n");
        EXPECT_EQ(c().close(first), 0);
        EXPECT_FALSE(task_has_winsock());
    }));
}

// One way for a connect to go, with what each build should answer and show.
struct ConnectFailure {
    const char* name;
    const char* host;
    std::string service;  // "PORT" stands for the peer's port, "CLOSED" for a closed one
    // Sets up a fault just before the connect; empty where the arguments alone decide the outcome.
    // The loop clears the faults after the call, so that none reaches the next row.
    std::function<void()> arm;
    // CONDUIT_OK means that the connect succeeds in that build, and the loop then closes it.
    Result waiting, async;
    const char* box;  // the diagnostic text, when one is shown
};

TEST_P(ConduitPeerTest, ConnectFailuresAnswerTheirCodes) {
    testservers::LinePeer peer;
    start_peer(peer, {});
    // The rows use the live port so that a wrong reading of the text shows: with 65536 added, a
    // number cut to 16 bits would be the peer's own port again and the connect would succeed.
    const std::string port = std::to_string(peer.port());
    const std::string closed = std::to_string(closed_port());
    // The builds part in two rows. Digits followed by a letter are refused by the waiting build
    // and taken as the port by the asynchronous one. For a look-up that should be tried again, the
    // waiting build answers the WinSock error less 5000, 11002 - 5000 = 6002, the other its usual
    // service code.
    const std::vector<ConnectFailure> cases = {
        {"refused", "127.0.0.1", closed, nullptr, CONDUIT_ERR_REFUSED, CONDUIT_ERR_REFUSED, nullptr},
        {"unknown host", "news.invalid", port, nullptr, CONDUIT_ERR_RESOLVE_HOST, CONDUIT_ERR_RESOLVE_HOST, nullptr},
        {"unknown service", "127.0.0.1", "nosuchservice", nullptr, CONDUIT_ERR_RESOLVE_SERVICE,
         CONDUIT_ERR_RESOLVE_SERVICE, nullptr},
        {"nntp not in the services", "127.0.0.1", "nntp", nullptr, CONDUIT_ERR_RESOLVE_SERVICE,
         CONDUIT_ERR_RESOLVE_SERVICE, nullptr},
        {"digits then a letter", "127.0.0.1", port + "x", nullptr, CONDUIT_ERR_RESOLVE_SERVICE, CONDUIT_OK, nullptr},
        {"port 0", "127.0.0.1", "0", nullptr, CONDUIT_ERR_RESOLVE_SERVICE, CONDUIT_ERR_RESOLVE_SERVICE, nullptr},
        {"port past 16 bits", "127.0.0.1", std::to_string(peer.port() + 65536), nullptr, CONDUIT_ERR_RESOLVE_SERVICE,
         CONDUIT_ERR_RESOLVE_SERVICE, nullptr},
        {"service look-up tries again", "127.0.0.1", "linepeer",
         [] { winsock::set_service_lookup_failure(winsock::WSATRY_AGAIN); }, winsock::WSATRY_AGAIN - 5000,
         CONDUIT_ERR_RESOLVE_SERVICE, nullptr},
        {"service look-up broken", "127.0.0.1", "linepeer",
         [] { winsock::set_service_lookup_failure(winsock::WSANO_RECOVERY); }, CONDUIT_ERR_RESOLVE_SERVICE,
         CONDUIT_ERR_RESOLVE_SERVICE, nullptr},
        {"WinSock version", "127.0.0.1", port, [] { winsock::set_startup_failure(winsock::WSAVERNOTSUPPORTED); },
         CONDUIT_ERR_VERSION, CONDUIT_ERR_VERSION, nullptr},
        {"WinSock argument", "127.0.0.1", port, [] { winsock::set_startup_failure(winsock::WSAEINVAL); },
         CONDUIT_ERR_STARTUP_ARGUMENT, CONDUIT_ERR_STARTUP_ARGUMENT, nullptr},
        {"WinSock not ready", "127.0.0.1", port, [] { winsock::set_startup_failure(winsock::WSASYSNOTREADY); },
         CONDUIT_ERR_NOT_READY, CONDUIT_ERR_NOT_READY, nullptr},
        {"no memory for the record", "127.0.0.1", port, [] { win::fail_allocation(1); }, CONDUIT_ERR_INIT,
         CONDUIT_ERR_INIT, nullptr},
        {"no receive buffer", "127.0.0.1", port, [] { win::fail_allocation(2); }, CONDUIT_ERR_INVALID_ARGUMENT,
         CONDUIT_ERR_INVALID_ARGUMENT, nullptr},
        {"no send buffer", "127.0.0.1", port, [] { win::fail_allocation(3); }, CONDUIT_ERR_INVALID_ARGUMENT,
         CONDUIT_ERR_INVALID_ARGUMENT, nullptr},
        {"address 0", "0.0.0.0", port, nullptr, CONDUIT_ERR_CONNECT, CONDUIT_ERR_CONNECT,
         "unexpected error 10049 from winsock\n"},
    };
    ASSERT_TRUE(run_job([&] {
        for (const ConnectFailure& k : cases) {
            SCOPED_TRACE(k.name);
            win::msgbox_script_install({IDOK});
            if (k.arm) k.arm();
            Handle h = 99;
            Result r = c().connect(k.host, k.service.c_str(), &h);
            // The faults are cleared before the checks, because the close and task_has_winsock
            // call WinSock themselves.
            winsock::set_startup_failure(0);
            winsock::set_service_lookup_failure(0);
            win::fail_allocation(0);
            EXPECT_EQ(r, async() ? k.async : k.waiting);
            // Handle and code go together: h starts at 99, so a failed connect must have written 0
            // and a successful one a real handle.
            EXPECT_EQ(h == 0, r != 0);
            if (r == 0) {
            EXPECT_EQ(c().close(h), 0);
        }
            std::vector<std::string> boxes = box_texts();
            // Only the last row expects a box; in the others a box is as much a failure as a wrong
            // code.
            EXPECT_EQ(boxes, k.box ? std::vector<std::string>{k.box} : std::vector<std::string>{});
            // Nothing of the connection stays behind.
            EXPECT_FALSE(task_has_winsock());
            // Each round has to begin with no connection in the task, since only a task's first
            // connect calls WSAStartup. Otherwise the start-up rows would never meet their fault.
            EXPECT_FALSE(class_registered());
        }
        // Arguments that are not there.
        EXPECT_EQ(c().connect("127.0.0.1", port.c_str(), nullptr), CONDUIT_ERR_INVALID_ARGUMENT);
        // The 5 shows that the handle is set to 0 before host and service are looked at, so
        // missing arguments clear it too.
        Handle h = 5;
        EXPECT_EQ(c().connect(nullptr, port.c_str(), &h), CONDUIT_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(h, 0u);
        EXPECT_EQ(c().connect("127.0.0.1", nullptr, &h), CONDUIT_ERR_INVALID_ARGUMENT);
    }));
}

// One WinSock error put into a send or a receive, with the code and the box expected from each
// build; a null box means that none is shown.
struct IoFailure {
    const char* name;
    // True fails a send, reached through put_data; false fails a receive, reached through getchar.
    bool on_send;
    int error;
    Result waiting, async;
    const char* waiting_box;
    const char* async_box;
};

TEST_P(ConduitPeerTest, SendAndReceiveFailuresAnswerTheirCodes) {
    testservers::LinePeer peer;
    start_peer(peer, {"--greeting", "200 hi"});
    // The codes differ only for a send on a socket that is not connected. The boxes differ in both
    // reset rows: the waiting build shows one for the send, the asynchronous build for the
    // receive.
    const IoFailure cases[] = {
        {"send reset", true, winsock::WSAECONNRESET, CONDUIT_ERR_SEND, CONDUIT_ERR_SEND,
         "connection::put_data() unexpected error from send(): 10054", nullptr},
        {"send not connected", true, winsock::WSAENOTCONN, CONDUIT_ERR_NOT_CONNECTED, CONDUIT_ERR_SEND, nullptr,
         nullptr},
        {"receive reset", false, winsock::WSAECONNRESET, CONDUIT_ERR_NOT_CONNECTED, CONDUIT_ERR_NOT_CONNECTED,
         nullptr, "connection::get_buffer() unexpected error: 10054"},
        {"receive without buffers", false, winsock::WSAENOBUFS, CONDUIT_ERR_NOT_CONNECTED,
         CONDUIT_ERR_NOT_CONNECTED, "connection::get_buffer() unexpected error: 10055",
         "connection::get_buffer() unexpected error: 10055"},
    };
    ASSERT_TRUE(run_job([&] {
        for (const IoFailure& k : cases) {
            SCOPED_TRACE(k.name);
            Handle h = 0;
            ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
            win::msgbox_script_install({IDOK});
            char ch = 0;
            Result r;
            if (k.on_send) {
                winsock::fail_send(1, k.error);
                r = c().put_data(h, "HELP\r\n", 6);
            } else {
                // getchar hands out buffered characters first. Nothing was read from this
                // connection yet, so it goes on to the receive and meets the fault, although the
                // peer sends a greeting.
                winsock::fail_recv(1, k.error);
                r = c().getchar(h, 0, &ch);
            }
            // Both faults are switched off, whichever was set, so that one the call did not meet
            // cannot strike in the next row.
            winsock::fail_send(0, 0);
            winsock::fail_recv(0, 0);
            EXPECT_EQ(r, async() ? k.async : k.waiting);
            const char* box = async() ? k.async_box : k.waiting_box;
            EXPECT_EQ(box_texts(), box ? std::vector<std::string>{box} : std::vector<std::string>{});
            // A failed send or receive leaves the connection listed, and ending it is still the
            // caller's part.
            EXPECT_EQ(c().close(h), 0);
        }
    }));
}

TEST_P(ConduitPeerTest, CallsWithoutAConnectionAndTheHostName) {
    ASSERT_TRUE(machine::set_setting("winsock.hostname", "pc-seven"));
    testservers::LinePeer peer;
    start_peer(peer, {"--greeting", "200 hi"});
    ASSERT_TRUE(run_job([&] {
        char ch = 0;
        EXPECT_EQ(c().getchar(0, 1, &ch), CONDUIT_ERR_NOT_A_SOCKET);
        EXPECT_EQ(c().put_data(0, "x", 1), CONDUIT_ERR_NOT_A_SOCKET);
        EXPECT_EQ(c().put_data_buffered(0, "x", 1), CONDUIT_ERR_NOT_A_SOCKET);
        EXPECT_EQ(c().put_data_flush(0), CONDUIT_ERR_NOT_A_SOCKET);
        EXPECT_EQ(c().close(0), CONDUIT_ERR_NOT_A_SOCKET);
        // Not 0, but far beyond the few numbers counted up from 0x00010001, so the search runs
        // through the list and finds nothing.
        EXPECT_EQ(c().close(0x12345678), CONDUIT_ERR_NOT_A_SOCKET);
        // Without a connection the task has no WinSock to ask.
        char name[64] = "";
        EXPECT_EQ(c().gethostname(name, sizeof name),
                  async() ? CONDUIT_HOSTNAME_FAILED_ASYNC : CONDUIT_HOSTNAME_FAILED_WAITING);
        Handle h = 0;
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        // The same call works now, because the connect started WinSock for this task.
        EXPECT_EQ(c().gethostname(name, sizeof name), 0);
        EXPECT_STREQ(name, "pc-seven");
        // The name needs nine characters with its NUL. A buffer of 4 must give the failure code,
        // not a shortened name.
        EXPECT_EQ(c().gethostname(name, 4), async() ? CONDUIT_HOSTNAME_FAILED_ASYNC : CONDUIT_HOSTNAME_FAILED_WAITING);
        EXPECT_EQ(c().getchar(h, 0, nullptr), CONDUIT_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(c().put_data(h, nullptr, 3), CONDUIT_ERR_INVALID_ARGUMENT);
        // A null pointer is refused only together with a length, so a write of nothing succeeds.
        EXPECT_EQ(c().put_data(h, nullptr, 0), 0);
        EXPECT_EQ(c().put_data_flush(h), 0);
        EXPECT_EQ(c().getchar(h, 0, &ch), 0);
        // The first character of the greeting is still there: the getchar with a null pointer was
        // refused before it took anything from the buffer.
        EXPECT_EQ(ch, '2');
        EXPECT_EQ(c().close(h), 0);
    }));
}

// A CBT hook that answers 1 when a ConduitClass window is about to be made, which stops its
// creation. Everything else is passed on, so other windows of the task are still made.
LRESULT CALLBACK refuse_hidden_window(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA* cs = reinterpret_cast<const CBT_CREATEWNDA*>(lp)->lpcs;
        // A window class may be given as an atom instead of a string, so that is ruled out before
        // the name is read.
        if (!IS_INTRESOURCE(cs->lpszClass) && std::string(cs->lpszClass) == "ConduitClass") return 1;
    }
    return CallNextHookEx(0, code, wp, lp);
}

TEST_P(ConduitPeerTest, TheClassAndTheWindowCannotBeHad) {
    testservers::LinePeer peer;
    start_peer(peer, {});
    ASSERT_TRUE(run_job([&] {
        // A class of that name under the library's instance already.
        win::msgbox_script_install({IDOK});
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        // Classes of the same name are kept apart by their instance, so this one must be
        // registered under the library's module to stand in its way.
        wc.hInstance = module();
        wc.lpszClassName = "ConduitClass";
        ASSERT_NE(RegisterClassA(&wc), 0);
        Handle h = 0;
        Result r = c().connect("127.0.0.1", "linepeer", &h);
        // The waiting build makes no hidden window, so neither obstacle in this test touches it
        // and its connect succeeds.
        EXPECT_EQ(r, async() ? CONDUIT_ERR_INIT : CONDUIT_OK);
        if (r == 0) {
            EXPECT_EQ(c().close(h), 0);
        }
        EXPECT_EQ(box_texts(), async() ? std::vector<std::string>{"init_network: RegisterClass() failed"}
                                       : std::vector<std::string>{});
        // The class must still be there to unregister: a library that failed to register its own
        // may not take away one that somebody else made.
        EXPECT_TRUE(UnregisterClassA("ConduitClass", module()));
        // In the asynchronous build prepare_connect failed before WSAStartup was reached; in the
        // waiting build the close above was the task's last.
        EXPECT_FALSE(task_has_winsock());

        // A hook that refuses every window of the class.
        win::msgbox_script_install({IDOK});
        // Set for this task only and removed right after the connect, so that the last part of the
        // test can have its window.
        HHOOK hook = SetWindowsHookExA(WH_CBT, refuse_hidden_window, 0, GetCurrentTask());
        ASSERT_NE(hook, 0u);
        r = c().connect("127.0.0.1", "linepeer", &h);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(r, async() ? CONDUIT_ERR_INIT : CONDUIT_OK);
        if (r == 0) {
            EXPECT_EQ(c().close(h), 0);
        }
        EXPECT_EQ(box_texts(), async() ? std::vector<std::string>{"couldn't create network window"}
                                       : std::vector<std::string>{});
        // The class went with the window that could not be made.
        EXPECT_FALSE(class_registered());
        // And both are had again once nothing stands in the way.
        ASSERT_EQ(c().connect("127.0.0.1", "linepeer", &h), 0);
        EXPECT_EQ(class_registered(), async());
        EXPECT_EQ(c().close(h), 0);
    }));
}

// Runs each test once for every entry of kBuilds, and async() picks the expectations for the build
// in hand.
INSTANTIATE_TEST_SUITE_P(Builds, ConduitPeerTest, ::testing::ValuesIn(kBuilds), build_name);

}  // namespace
}  // namespace conduit_test
