// WSAAsyncSelect's messages and WinSock's re-enable rules, seen by a
// window of the test's thread.
#include "queue.h"
#include "window.h"
#include "winsock_test_support.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace winsock_test;
using winsock::u_long;
using winsock::u_short;
using winsock::linger;

constexpr UINT kSocketMessage = WM_USER + 1;

// One socket message as the window procedure took it apart: the socket from wParam, the event and
// error from lParam.
struct Event {
    SOCKET socket;
    unsigned event;
    unsigned error;
};

// Kept per thread, because a window's messages are dispatched on the thread that made it and one
// test runs its window on a thread of its own.
thread_local std::vector<Event> t_events;
thread_local std::function<void(const Event&)> t_on_event;

LRESULT CALLBACK socket_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kSocketMessage) {
        Event e{static_cast<SOCKET>(wp), WSAGETSELECTEVENT(static_cast<std::uintptr_t>(lp)),
                WSAGETSELECTERROR(static_cast<std::uintptr_t>(lp))};
        t_events.push_back(e);
        // Runs after the event is recorded, so a handler that calls recv does so from inside the
        // dispatch, as an application's window procedure would.
        if (t_on_event) t_on_event(e);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A window of the calling thread that receives socket events.
class EventWindow {
public:
    EventWindow() {
        t_events.clear();
        t_on_event = nullptr;
        WNDCLASSA wc{};
        wc.lpfnWndProc = socket_proc;
        wc.lpszClassName = "WinSockEvents";
        // Every EventWindow registers the same class name and the result is not looked at; the
        // check on the window handle below shows whether the class was usable.
        RegisterClassA(&wc);
        hwnd_ = CreateWindowA("WinSockEvents", "events", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
        EXPECT_NE(hwnd_, 0u);
    }
    ~EventWindow() {
        DestroyWindow(hwnd_);
        // Empties the thread's queue, so that messages left over from this window do not meet the
        // next test on the same thread.
        pump();
        t_on_event = nullptr;
    }
    EventWindow(const EventWindow&) = delete;
    EventWindow& operator=(const EventWindow&) = delete;

    HWND hwnd() const { return hwnd_; }

    static void pump() {
        MSG m;
        // Takes what is queued and returns at once when there is nothing, so callers can poll
        // other conditions between rounds.
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // Serves the thread's messages until `done` holds (a bounded wait).
    template <class F>
    static bool pump_until(F done, int ms = 5000) {
        // The messages must be served inside the wait: the events the condition counts are
        // recorded only when this thread dispatches them.
        return eventually([&] {
            pump();
            return done();
        }, ms);
    }
    // Serves messages for a while: what has not come by then is taken as
    // not coming (the notifier posts within microseconds of a change).
    static void pump_a_while() {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
        while (std::chrono::steady_clock::now() < until) {
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
    HWND hwnd_ = 0;
};

int count(SOCKET s, unsigned event) {
    int n = 0;
    for (const Event& e : t_events) n += e.socket == s && e.event == event;
    return n;
}

// The pointer leads into t_events and holds only until the next event is added or the list is
// cleared. It is null when there is no match, so callers first wait for a count above zero.
const Event* first(SOCKET s, unsigned event) {
    for (const Event& e : t_events)
        if (e.socket == s && e.event == event) return &e;
    return nullptr;
}

// Runs the same steps against a listening port and a closed one. Success must bring one FD_CONNECT
// with error 0 and one FD_WRITE; refusal must bring only FD_CONNECT with its error.
TEST(WinSockAsyncSelect, ANonBlockingConnectReportsOnceWithItsErrorAndThenMayWrite) {
    Started ws;
    EventWindow w;
    u_short port = 0;
    SOCKET l = listener(port);
    struct Case {
        u_short port;
        unsigned error;
    } cases[] = {{port, 0}, {closed_port(), WSAECONNREFUSED}};
    for (const Case& k : cases) {
        // Starts each case with an empty list, so that front() below is this connection's first
        // event.
        t_events.clear();
        SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
        // The registration comes before connect for two reasons: it makes the socket non-blocking,
        // and a connect that had already ended by then would not be reported.
        ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE), 0);
        sockaddr_in a = loopback(k.port);
        ASSERT_EQ(connect(c, as_addr(a), sizeof a), SOCKET_ERROR);
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
        ASSERT_TRUE(w.pump_until([&] { return count(c, FD_CONNECT) > 0; }));
        // The first message has come; this wait is what would show a second one.
        w.pump_a_while();
        EXPECT_EQ(count(c, FD_CONNECT), 1);
        EXPECT_EQ(first(c, FD_CONNECT)->error, k.error);
        EXPECT_EQ(count(c, FD_WRITE), k.error ? 0 : 1);
        EXPECT_EQ(count(c, FD_CLOSE), 0);
        if (!k.error) {
            // The notifier queues FD_CONNECT ahead of FD_WRITE even when one look finds both
            // conditions true.
            EXPECT_EQ(t_events.front().event, static_cast<unsigned>(FD_CONNECT));
        }
        closesocket(c);
    }
    closesocket(l);
}

// The peer sends 100 KB in 1 KB pieces and closes.
void serve_100k(SOCKET s) {
    std::string piece(1024, 'p');
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(send(s, piece.data(), static_cast<int>(piece.size()), 0), 1024);
    }
    closesocket(s);
}

// Puts all the data and the peer's close in place before registering, which makes the number of
// messages exact. Each FD_READ is answered with one recv, which re-arms the event, and FD_CLOSE
// may come only when nothing is left to read.
TEST(WinSockAsyncSelect, EachReceiveThatLeavesDataBringsOneReadAndTheCloseComesAfterTheLastByte) {
    Started ws;
    EventWindow w;
    SOCKET c, s;
    int big = 1 << 20;
    u_short port = 0;
    SOCKET l = listener(port);
    c = socket(AF_INET, SOCK_STREAM, 0);
    // One thread plays both ends and sends 102400 bytes before it reads any, so the receive buffer
    // is asked to be large enough to take them all. It is set before connect because TCP agrees on
    // window scaling during the handshake.
    ASSERT_EQ(setsockopt(c, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&big), sizeof big), 0);
    sockaddr_in a = loopback(port);
    ASSERT_EQ(connect(c, as_addr(a), sizeof a), 0);
    s = accept(l, nullptr, nullptr);
    serve_100k(s);
    u_long waiting = 0;
    // Registering earlier could let a recv empty the buffer between two pieces, and the count of
    // 103 would no longer hold.
    ASSERT_TRUE(eventually([&] { return ioctlsocket(c, FIONREAD, &waiting) == 0 && waiting == 102400; }));

    int receives = 0, would_block = 0;
    size_t total = 0, total_at_close = 0;
    t_on_event = [&](const Event& e) {
        // Notes how much had been read when the close was announced; a value below 102400 would
        // mean that FD_CLOSE overtook data.
        if (e.event == FD_CLOSE) total_at_close = total;
        if (e.event != FD_READ) return;
        char buf[1000];
        int n = recv(c, buf, sizeof buf, 0);
        ++receives;
        if (n > 0) total += static_cast<size_t>(n);
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) ++would_block;
    };
    ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, FD_READ | FD_CLOSE), 0);
    ASSERT_TRUE(w.pump_until([&] { return count(c, FD_CLOSE) > 0; }));
    w.pump_a_while();
    // 103 receives of up to 1000 bytes; every one but the last left data,
    // and so brought the next FD_READ.
    EXPECT_EQ(count(c, FD_READ), 103);
    // 102400 bytes in steps of 1000 are 102 full receives and one of 400.
    EXPECT_EQ(receives, 103);
    EXPECT_EQ(would_block, 0);
    EXPECT_EQ(total, 102400u);
    EXPECT_EQ(count(c, FD_CLOSE), 1);
    EXPECT_EQ(first(c, FD_CLOSE)->error, 0u);
    EXPECT_EQ(total_at_close, 102400u);
    EXPECT_EQ(t_events.back().event, static_cast<unsigned>(FD_CLOSE));
    char buf[4];
    // After FD_CLOSE the stream reads as ended: 0 bytes and no error.
    EXPECT_EQ(recv(c, buf, sizeof buf, 0), 0);
    closesocket(c);
    closesocket(l);
}

// Here the sender runs beside the reader, so data arrives between a recv and the notifier's next
// look. An FD_READ must still mean that there is something to read.
TEST(WinSockAsyncSelect, DataArrivingWhileTheReaderReadsNeverFloodsIt) {
    Started ws;
    EventWindow w;
    SOCKET c, s;
    connected_pair(c, s);
    size_t total = 0, total_at_close = 0;
    int would_block = 0;
    t_on_event = [&](const Event& e) {
        if (e.event == FD_CLOSE) total_at_close = total;
        if (e.event != FD_READ) return;
        char buf[4096];
        int n = recv(c, buf, sizeof buf, 0);
        if (n > 0) total += static_cast<size_t>(n);
        if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) ++would_block;
    };
    ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, FD_READ | FD_CLOSE), 0);
    std::thread server([&] {
        std::string piece(1024, 'q');
        for (int i = 0; i < 100; ++i) {
            send(s, piece.data(), static_cast<int>(piece.size()), 0);
            // Spreads the pieces out, so that the reader often catches up and the notifier has to
            // wait for new data.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        closesocket(s);
    });
    // EXPECT rather than ASSERT: returning here would destroy a thread that has not been joined,
    // which ends the process.
    EXPECT_TRUE(w.pump_until([&] { return count(c, FD_CLOSE) > 0; }));
    server.join();
    w.pump_a_while();
    EXPECT_EQ(would_block, 0);  // no FD_READ found nothing to read
    EXPECT_EQ(total, 102400u);
    EXPECT_EQ(count(c, FD_CLOSE), 1);
    EXPECT_EQ(total_at_close, 102400u);
    // The 4096-byte buffer holds whole 1024-byte pieces, so each receive takes at least one and
    // 100 pieces need at most 100 messages.
    EXPECT_LE(count(c, FD_READ), 100);
    closesocket(c);
}

// Urgent data left unread keeps its condition true, yet brings one message because posting disarms
// the event. The connection is then reset to see the error that FD_CLOSE carries.
TEST(WinSockAsyncSelect, AResetConnectionClosesWithItsErrorAndUrgentDataComesOnce) {
    Started ws;
    EventWindow w;
    SOCKET c, s;
    connected_pair(c, s);
    ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, FD_READ | FD_OOB | FD_CLOSE), 0);
    ASSERT_EQ(send(s, "!", 1, MSG_OOB), 1);
    ASSERT_TRUE(w.pump_until([&] { return count(c, FD_OOB) == 1; }));
    w.pump_a_while();
    EXPECT_EQ(count(c, FD_OOB), 1);
    char buf[4];
    ASSERT_EQ(recv(c, buf, 1, MSG_OOB), 1);
    EXPECT_EQ(buf[0], '!');
    // Lingering with a time of 0 makes closesocket reset the connection instead of ending it in
    // order.
    linger hard{1, 0};
    ASSERT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&hard), sizeof hard), 0);
    ASSERT_EQ(closesocket(s), 0);
    ASSERT_TRUE(w.pump_until([&] { return count(c, FD_CLOSE) == 1; }));
    w.pump_a_while();
    EXPECT_EQ(count(c, FD_CLOSE), 1);
    EXPECT_EQ(first(c, FD_CLOSE)->error, static_cast<unsigned>(WSAECONNRESET));
    EXPECT_EQ(count(c, FD_OOB), 1);
    // The reset has to reach the owner's own recv as well, although FD_CLOSE has already reported
    // it.
    EXPECT_EQ(recv(c, buf, sizeof buf, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
    closesocket(c);
}

TEST(WinSockAsyncSelect, AcceptReEnablesAcceptAndTheNewSocketInheritsTheRegistration) {
    Started ws;
    EventWindow w;
    u_short port = 0;
    SOCKET l = listener(port);
    ASSERT_EQ(WSAAsyncSelect(l, w.hwnd(), kSocketMessage, FD_ACCEPT | FD_READ | FD_WRITE | FD_CLOSE), 0);
    SOCKET c1 = socket(AF_INET, SOCK_STREAM, 0), c2 = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    // The connecting sockets have no registration and so block; both connections are complete and
    // waiting in the listener's backlog before the first accept.
    ASSERT_EQ(connect(c1, as_addr(a), sizeof a), 0);
    ASSERT_EQ(connect(c2, as_addr(a), sizeof a), 0);
    ASSERT_TRUE(w.pump_until([&] { return count(l, FD_ACCEPT) > 0; }));
    w.pump_a_while();
    EXPECT_EQ(count(l, FD_ACCEPT), 1);  // two waiting, one message
    SOCKET s1 = accept(l, nullptr, nullptr);
    ASSERT_NE(s1, INVALID_SOCKET);
    // The first accept re-arms FD_ACCEPT, and the second connection still waiting brings message
    // two. The new socket has the listener's window and events, so its own FD_WRITE arrives
    // without another WSAAsyncSelect.
    ASSERT_TRUE(w.pump_until([&] { return count(l, FD_ACCEPT) == 2 && count(s1, FD_WRITE) == 1; }));
    SOCKET s2 = accept(l, nullptr, nullptr);
    ASSERT_NE(s2, INVALID_SOCKET);
    ASSERT_TRUE(w.pump_until([&] { return count(s2, FD_WRITE) == 1; }));
    w.pump_a_while();
    // The second accept re-armed the event too, but with no connection left there is nothing to
    // report.
    EXPECT_EQ(count(l, FD_ACCEPT), 2);
    char buf[4];
    EXPECT_EQ(recv(s1, buf, sizeof buf, 0), SOCKET_ERROR);  // non-blocking, as the listener
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    ASSERT_EQ(send(c1, "hi", 2, 0), 2);
    ASSERT_TRUE(w.pump_until([&] { return count(s1, FD_READ) == 1; }));
    for (SOCKET x : {c1, c2, s1, s2, l}) closesocket(x);
}

TEST(WinSockAsyncSelect, WriteComesAgainOnlyAfterASendThatWouldBlock) {
    Started ws;
    EventWindow w;
    SOCKET c, s;
    connected_pair(c, s);
    ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, FD_WRITE), 0);
    ASSERT_TRUE(w.pump_until([&] { return count(c, FD_WRITE) == 1; }));
    // A send that succeeds does not re-arm FD_WRITE, although the socket stays writable.
    ASSERT_EQ(send(c, "abc", 3, 0), 3);
    w.pump_a_while();
    EXPECT_EQ(count(c, FD_WRITE), 1);
    std::vector<char> chunk(65536, 'w');
    // Fills the buffers of both ends. The loop ends because the registration made this socket
    // non-blocking; the failing send is the one that re-arms FD_WRITE.
    while (send(c, chunk.data(), static_cast<int>(chunk.size()), 0) != SOCKET_ERROR) {
    }
    ASSERT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    w.pump_a_while();
    EXPECT_EQ(count(c, FD_WRITE), 1);  // the peer has read nothing yet
    u_long on = 1;
    // Without this the draining loop below would block in recv once the peer's buffer is empty,
    // and no messages would be served.
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &on), 0);
    ASSERT_TRUE(w.pump_until([&] {
        while (recv(s, chunk.data(), static_cast<int>(chunk.size()), 0) > 0) {
        }
        return count(c, FD_WRITE) == 2;
    }));
    w.pump_a_while();
    EXPECT_EQ(count(c, FD_WRITE), 2);
    closesocket(c);
    closesocket(s);
}

// Walks one connection through refused registrations, a valid one, its end by events 0, and its
// end by closesocket.
TEST(WinSockAsyncSelect, RegistrationRulesAndTheEndOfMessages) {
    Started ws;
    EventWindow w;
    SOCKET c, s;
    connected_pair(c, s);
    EXPECT_EQ(WSAAsyncSelect(c, 0x7777, kSocketMessage, FD_READ), SOCKET_ERROR);  // no such window
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // 0x40 lies outside FD_ALL_EVENTS, and one unknown bit is enough to refuse the whole call.
    EXPECT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, 0x40), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, FD_READ), 0);
    u_long off = 0;
    // A socket with a registration may not be made blocking; the same request succeeds further
    // down, once events 0 has ended it.
    EXPECT_EQ(ioctlsocket(c, FIONBIO, &off), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
    // Events 0 ends the messages; the socket stays non-blocking until told.
    ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), 0, 0), 0);
    ASSERT_EQ(send(s, "x", 1, 0), 1);
    w.pump_a_while();
    EXPECT_EQ(count(c, FD_READ), 0);
    EXPECT_EQ(ioctlsocket(c, FIONBIO, &off), 0);
    char buf[4];
    // The byte that brought no message is still there to be read.
    EXPECT_EQ(recv(c, buf, sizeof buf, 0), 1);
    // After closesocket nothing more is posted for the socket.
    ASSERT_EQ(WSAAsyncSelect(c, w.hwnd(), kSocketMessage, FD_READ | FD_CLOSE), 0);
    // Closed before the peer is: while the socket was registered there was neither data nor an end
    // of stream, so even one message would be wrong.
    ASSERT_EQ(closesocket(c), 0);
    closesocket(s);
    w.pump_a_while();
    EXPECT_EQ(count(c, FD_READ) + count(c, FD_CLOSE), 0);
}

TEST(WinSockAsyncSelect, ARefusedPostIsOfferedAgainUntilTheQueueHasRoom) {
    Started ws;
    // Set before the thread starts, so that the thread's queue is made under the small limit.
    ASSERT_TRUE(machine::set_setting("win.queue32", "2"));
    std::thread t([] {
        EventWindow w;  // this thread's queue holds two messages
        SOCKET c[4], s[4];
        for (int i = 0; i < 4; ++i) {
            connected_pair(c[i], s[i]);
            // Sent before any registration, so all four sockets are readable as soon as they are
            // registered: four messages compete for two places.
            ASSERT_EQ(send(s[i], "d", 1, 0), 1);
        }
        for (int i = 0; i < 4; ++i) ASSERT_EQ(WSAAsyncSelect(c[i], w.hwnd(), kSocketMessage, FD_READ), 0);
        // Let the notifier meet the full queue before anything is taken.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(w.pump_until([&] {
            int n = 0;
            for (SOCKET x : c) n += count(x, FD_READ);
            return n == 4;
        }));
        for (int i = 0; i < 4; ++i) {
            // The notifier arms a refused event again and retries after 20 ms. Exactly one per
            // socket shows that none was lost and none posted twice.
            EXPECT_EQ(count(c[i], FD_READ), 1) << i;
            closesocket(c[i]);
            closesocket(s[i]);
        }
    });
    t.join();
}

}  // namespace
