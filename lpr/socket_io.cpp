/*
 * Binds a socket to a local port from a fixed range, connects it, and moves bytes over it without
 * blocking for longer than the caller's reply time. wsock_connect must come first: it claims and
 * makes the wait dialog, in whose message loop wsock_read and wsock_write then wait on the same
 * thread. After a successful connect the dialog and its claim stay in place until the socket is
 * released or aborted. Each operation tries the socket call, waits about a second when it would
 * block, and looks for Cancel and the deadline before going on.
 */
#include "socket_io.h"

#include "clock.h"
#include "lpr_state.h"
#include "lpr_texts.h"
#include "port_search.h"
#include "thread.h"
#include "wait_dialog.h"
#include "window.h"
#include "winsock_binding.h"

#include <atomic>
#include <mutex>

namespace lpr {

namespace {

using namespace winsock;

constexpr DWORD kOneWait = 1000;  // ms: how long each wait lasts, so a Cancel is seen within a second

std::mutex g_port_mutex;
int g_last_port = kPortFloor;  // kept across calls, shared by the process

// Completed sends since the last yield.
std::atomic<int> g_yield_counter{0};

// Zero or a negative time gives a deadline of now, so before() is false at once, and wsock_read
// and wsock_write then time out without trying the socket.
std::uint64_t deadline_after(std::int32_t ms) { return win::clock_now() + static_cast<std::uint64_t>(ms > 0 ? ms : 0); }
bool before(std::uint64_t deadline) { return win::clock_now() < deadline; }

// Cancel shows in two places: the dialog's own flag, and errorcode, which WNWaitDlg stores through
// an atomic_ref; hence the atomic load here.
bool cancelled(const sk::commonarg& common) {
    return wait_cancelled() || std::atomic_ref<const std::int32_t>(common.errorcode).load() == kUserCancelled;
}

void see_cancel(sk::commonarg& common) {
    set_error(common, kUserCancelled);
    ws().WSASetLastError(WSAEINTR);
}

}  // namespace

SOCKET getandbind(int type) {
    const auto& e = ws();
    SOCKET s = e.socket(AF_INET, type, 0);
    if (s == INVALID_SOCKET) return kNoSocket;
    int port;
    {
        // Held through the whole search, binds included, so that two threads never work on
        // g_last_port at the same time.
        std::lock_guard lock(g_port_mutex);
        port = search_port(g_last_port, [&](int p) {
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = e.htons(static_cast<u_short>(p));
            local.sin_addr.s_addr = e.htonl(INADDR_ANY);
            return e.bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
        });
    }
    if (port == 0) {
        // closesocket can replace the last error, so the reason is saved before it and put back
        // after.
        const int why = e.WSAGetLastError();
        e.closesocket(s);
        e.WSASetLastError(why);
        trace("no local port from %d to %d", kPortFloor + 1, kPortCeiling);
        return kNoSocket;
    }
    trace("bound local port %d", port);
    return s;
}

SOCKET wsock_connect(SOCKET s, int mode, const sockaddr_in& address, sk::commonarg& common) {
    const auto& e = ws();
    // Without the claim the dialog belongs to another call, so the socket is closed directly and
    // the dialog left alone. This limit is in seconds, while reply_timeout is in milliseconds.
    if (!claim_wait_dialog(common.lpr_timeout)) {
        trace("the wait dialog stayed busy for %d s", common.lpr_timeout);
        e.closesocket(s);
        e.WSASetLastError(WSAETIMEDOUT);
        return kNoSocket;
    }
    // Cleared before cancelled() first reads it: a kUserCancelled left from an earlier call would
    // end this one at once.
    common.errorcode = 0;
    // Creation registers the socket with WSAAsyncSelect, which also makes it non-blocking. If it
    // fails it gives up the claim itself, so only the socket is left to close.
    HWND dialog = wsock_CreateWaitDialog(0, s, static_cast<DWORD>(common.reply_timeout), mode != 2, &common.errorcode);
    if (!dialog) {
        e.closesocket(s);
        return kNoSocket;
    }
    if (common.show_wait_dialog) show_wait_dialog();
    wsock_status("Connecting...");
    // One deadline covers all attempts, new ports included: with a reply_timeout of 5000, ports
    // found in use are replaced about once a second for some five seconds, then WSAEADDRINUSE is
    // returned.
    const std::uint64_t deadline = deadline_after(common.reply_timeout);
    set_wait_timeout(kOneWait);
    for (;;) {
        if (e.connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
        const int why = e.WSAGetLastError();
        if (why == WSAEWOULDBLOCK) {
            // Under way: the connect event says how it ended.
            int outcome = kWaitTimedOut;
            // A one-second wait that runs out is repeated; a failed one is not, and is reported
            // below as a time-out.
            while (outcome != kWaitEvent && !cancelled(common) && before(deadline)) {
                outcome = wsock_wait(FD_CONNECT);
                if (outcome == kWaitFailed || outcome == kWaitPending) break;
            }
            int failure = 0;
            // Cancel is tested first, so it wins even when the connect event has come too.
            if (cancelled(common))
                failure = WSAEINTR;
            else if (outcome != kWaitEvent)
                failure = WSAETIMEDOUT;
            else
                failure = wait_event_error();
            if (failure != 0) {
                wsock_status("Could not connect!");
                wsock_abort(wait_socket());
                e.WSASetLastError(failure);
                return kNoSocket;
            }
            break;
        }
        // Tested ahead of the port retry, so a cancelled call does not go on to take another port.
        if (cancelled(common)) {
            wsock_status("Connecting...failed!");
            wsock_abort(s);
            e.WSASetLastError(WSAEINTR);
            return kNoSocket;
        }
        if (why == WSAEADDRINUSE && before(deadline)) {
            // The local port is still held by an earlier connection to the
            // same server: a second later, on another port.
            e.WSAAsyncSelect(s, dialog, 0, 0);
            e.closesocket(s);
            Sleep(1000);
            s = getandbind(SOCK_STREAM);
            // The old socket is already closed, so wsock_end_wait takes down the dialog and its
            // claim without touching a socket.
            if (s == kNoSocket) {
                set_error(common, kNoDescriptor);
                wsock_status("Connecting...failed!");
                wsock_end_wait();
                return kNoSocket;
            }
            // The dialog's socket is replaced even when registering its events fails, so
            // wsock_abort still recognises s as the dialog's and removes both.
            if (!move_wait_socket(s)) {
                wsock_status("Connecting...failed!");
                wsock_abort(s);
                return kNoSocket;
            }
            continue;
        }
        wsock_status("Connecting...failed!");
        wsock_abort(s);
        e.WSASetLastError(why);
        return kNoSocket;
    }
    wsock_status("Connected!");
    return s;
}

int wsock_read(SOCKET s, char* buffer, int length, int flags, sk::commonarg& common) {
    const auto& e = ws();
    wsock_status("Reading...");
    set_wait_timeout(kOneWait);
    const std::uint64_t deadline = deadline_after(common.reply_timeout);
    int result = 0;
    // Stays true only when the loop runs out of time, which tells a time-out from a recv that
    // failed.
    bool timed_out = true;
    while (before(deadline)) {
        result = e.recv(s, buffer, length, flags);
        if (result >= 0) {
            timed_out = false;
            break;
        }
        if (e.WSAGetLastError() != WSAEWOULDBLOCK) {
            timed_out = false;
            break;
        }
        // The outcome is not needed: after an event or a lapsed second alike, recv is tried again
        // and shows how things stand.
        wsock_wait(FD_READ | (wait_reads_close() ? FD_CLOSE : 0));
        if (cancelled(common)) {
            wsock_status("Receiving...cancelled!");
            see_cancel(common);
            return -1;
        }
    }
    if (timed_out) {
        wsock_status("Reading...timed out!");
        e.WSASetLastError(WSAETIMEDOUT);
        return -1;
    }
    wsock_status(result >= 0 ? "Reading...done!" : "Reading...failed!");
    return result;
}

int wsock_write(SOCKET s, const char* buffer, int length, int flags, sk::commonarg& common) {
    const auto& e = ws();
    wsock_status("Sending...");
    const std::uint64_t deadline = deadline_after(common.reply_timeout);
    int sent = 0;
    while (before(deadline)) {
        if (cancelled(common)) {
            wsock_status("Sending...cancelled!");
            see_cancel(common);
            return -1;
        }
        // send may take only part: if 3000 of 8192 bytes go, the next call starts at buffer + 3000
        // with 5192 left, under the same deadline.
        const int n = e.send(s, buffer + sent, length - sent, flags);
        if (n >= 0) {
            sent += n;
            if (sent < length) continue;
            // While no send has to wait, the first complete one raises the counter from 0 to 1,
            // and each later one finds 1, yields and leaves 1 again.
            if (g_yield_counter.load() == 1) {
                // Lets the caller's other windows through between pieces.
                wsock_yield();
                g_yield_counter = 0;
            }
            ++g_yield_counter;
            wsock_status("Sending...done!");
            return length;
        }
        const int why = e.WSAGetLastError();
        if (why != WSAEWOULDBLOCK) {
            wsock_status("Sending...failed!");
            // Unlike wsock_read, which leaves errorcode alone on a failure or time-out, a write
            // records both there.
            set_error_code(common, kNetworkError);
            e.WSASetLastError(why);
            return -1;
        }
        set_wait_timeout(kOneWait);
        if (wsock_wait(FD_WRITE) == kWaitPending) {
            wsock_status("Sending...cancelled!");
            see_cancel(common);
            return -1;
        }
        // The wait has just served this thread's messages, so it offsets a yield: from 1 the
        // counter drops to 0, and the next complete send skips wsock_yield.
        --g_yield_counter;
    }
    wsock_status("Sending...timed out!");
    set_error_code(common, kTimeout);
    e.WSASetLastError(WSAETIMEDOUT);
    return -1;
}

}  // namespace lpr
