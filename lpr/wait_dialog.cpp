#include "wait_dialog.h"

#include "clock.h"
#include "lpr_state.h"
#include "lpr_texts.h"
#include "queue.h"
#include "thread.h"
#include "timer.h"
#include "wait_timer.h"
#include "wait_window.h"
#include "window.h"
#include "winsock_binding.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace lpr {

namespace {

using winsock::SOCKET;

// hwndwait while the claiming call is still making the dialog.
constexpr HWND kBeingMade = 0xFFFFFFFFu;

// One per library. The claim (hwndwait) says which thread owns the rest;
// Cancel, which another thread may post, reaches it only as a message to
// the owner, except for the flag it leaves.
struct WaitInfo {
    SOCKET socket = winsock::INVALID_SOCKET;
    long events = 0;
    DWORD timeout = 1000;
    bool read_close = true;
    std::atomic<int> ret{kWaitFailed};
    std::int32_t* errorcode = nullptr;
    std::atomic<bool> cancelled{false};
    int event_error = 0;
    int ticks_left = 0;
    DWORD owner = 0;  // thread id
    bool shown = false;
};

WaitInfo& wi() {
    static WaitInfo w;
    return w;
}

std::mutex g_claim_mutex;
std::condition_variable g_claim_freed;
std::atomic<HWND> g_hwndwait{0};

bool owned_here() {
    HWND h = g_hwndwait.load();
    return h != 0 && wi().owner == GetCurrentThreadId();
}

HWND live_dialog() {
    HWND h = g_hwndwait.load();
    return h == kBeingMade ? 0 : h;
}

void free_claim() {
    {
        std::lock_guard lock(g_claim_mutex);
        g_hwndwait = 0;
        wi().owner = 0;
    }
    g_claim_freed.notify_all();
}

// Serves what is queued for this thread, without waiting for more. A
// WM_QUIT goes back for the caller's own loop.
void drain_messages(HWND dialog, int limit) {
    MSG m;
    for (int i = 0; i < limit && PeekMessageA(&m, 0, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            return;
        }
        if (dialog && wait_window_message(dialog, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

void end_dialog() {
    WaitInfo& w = wi();
    HWND h = live_dialog();
    if (h) {
        if (w.socket != winsock::INVALID_SOCKET) ws().WSAAsyncSelect(w.socket, h, 0, 0);
        KillTimer(h, IDT_TIMEOUT);
        DestroyWindow(h);
    }
    w.socket = winsock::INVALID_SOCKET;
    w.events = 0;
    w.errorcode = nullptr;
    w.ret = kWaitFailed;
    free_claim();
}

// Closes a socket that lingers: a non-blocking socket answers WSAEWOULDBLOCK
// while what it sent is not yet taken, so the close is tried again for the
// linger time, then made without lingering (the data still goes out).
void close_lingering(SOCKET s) {
    const auto& e = ws();
    if (e.closesocket(s) == 0 || e.WSAGetLastError() != winsock::WSAEWOULDBLOCK) return;
    const std::uint64_t give_up = win::clock_now() + 5000;
    while (win::clock_now() < give_up) {
        Sleep(10);
        if (e.closesocket(s) == 0 || e.WSAGetLastError() != winsock::WSAEWOULDBLOCK) return;
    }
    int off = 1;
    e.setsockopt(s, winsock::SOL_SOCKET, winsock::SO_DONTLINGER, reinterpret_cast<const char*>(&off), sizeof off);
    e.closesocket(s);
}

// The texts go to the controls only while someone can see them: a hidden
// dialog (the helper process never shows it) would spend a message per
// text on each 8 KiB piece of a job.
void set_item(int id, const char* text) {
    HWND h = live_dialog();
    if (!h || !owned_here() || !wi().shown) return;
    if (HWND item = GetDlgItem(h, id)) SetWindowTextA(item, text);
}

}  // namespace

bool claim_wait_dialog(std::int32_t lpr_timeout_s) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(lpr_timeout_s > 0 ? lpr_timeout_s : 0);
    std::unique_lock lock(g_claim_mutex);
    for (;;) {
        if (g_hwndwait.load() == 0) {
            g_hwndwait = kBeingMade;
            wi().owner = GetCurrentThreadId();
            return true;
        }
        const auto now = steady_clock::now();
        if (now >= deadline) return false;
        g_claim_freed.wait_for(lock, std::min<steady_clock::duration>(milliseconds(100), deadline - now));
        // The waiting caller's own windows go on working meanwhile.
        lock.unlock();
        drain_messages(0, 64);
        lock.lock();
    }
}

void unclaim_wait_dialog() {
    if (g_hwndwait.load() == kBeingMade && wi().owner == GetCurrentThreadId()) free_claim();
}

HWND wsock_CreateWaitDialog(HWND parent, SOCKET socket, DWORD timeout_ms, bool read_close, std::int32_t* errorcode) {
    WaitInfo& w = wi();
    w.socket = socket;
    w.timeout = timeout_ms;
    w.read_close = read_close;
    w.errorcode = errorcode;
    w.cancelled = false;
    w.event_error = 0;
    w.events = 0;
    w.shown = false;
    w.ret = kWaitFailed;
    // The procedure registers the socket on WM_INITDIALOG, which comes
    // inside the creation, so the handle must be known before it returns.
    HWND h = create_wait_window(parent);
    if (!h) {
        w.socket = winsock::INVALID_SOCKET;
        w.errorcode = nullptr;
        unclaim_wait_dialog();
        return 0;
    }
    g_hwndwait = h;
    return h;
}

HWND wait_dialog() { return live_dialog(); }

void show_wait_dialog() {
    HWND h = live_dialog();
    if (!h || !owned_here()) return;
    wi().shown = true;
    ShowWindow(h, SW_SHOW);
}
SOCKET wait_socket() { return wi().socket; }
bool wait_reads_close() { return wi().read_close; }
void set_wait_timeout(DWORD ms) { wi().timeout = ms; }
bool wait_cancelled() { return wi().cancelled.load(); }
int wait_event_error() { return wi().event_error; }

bool move_wait_socket(SOCKET socket) {
    WaitInfo& w = wi();
    HWND h = live_dialog();
    w.socket = socket;
    if (!h) return false;
    return ws().WSAAsyncSelect(socket, h, WSA_MSG,
                               winsock::FD_READ | winsock::FD_WRITE | winsock::FD_CONNECT | winsock::FD_CLOSE) == 0;
}

int wsock_wait(long events) {
    WaitInfo& w = wi();
    w.ret = kWaitPending;
    HWND h = live_dialog();
    if (!h || !owned_here() || !IsWindow(h)) return w.ret = kWaitFailed;
    w.events = events;
    const WaitTimerPlan plan = plan_wait_timer(w.timeout);
    w.ticks_left = plan.ticks;
    const bool timer = SetTimer(h, IDT_TIMEOUT, plan.period_ms, nullptr) != 0;
    // Without a timer the wait keeps its own give-up time and tells the
    // dialog as the timer would have.
    const std::uint64_t give_up = win::clock_now() + w.timeout;
    bool told = false;
    while (w.ret.load() == kWaitPending) {
        if (!IsWindow(h)) {
            w.ret = kWaitFailed;
            break;
        }
        MSG m;
        if (!timer && !told) {
            const std::uint64_t now = win::clock_now();
            if (now >= give_up) {
                w.ticks_left = 0;
                told = PostMessageA(h, WM_TIMER, IDT_TIMEOUT, 0) != 0;
                if (!told) w.ret = kWaitTimedOut;
                continue;
            }
            if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(give_up - now), QS_ALLINPUT);
                continue;
            }
            if (m.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(m.wParam));
                w.ret = kWaitFailed;
                break;
            }
        } else {
            const BOOL got = GetMessageA(&m, 0, 0, 0);
            if (got <= 0) {
                if (got == 0) PostQuitMessage(static_cast<int>(m.wParam));
                w.ret = kWaitFailed;
                break;
            }
        }
        if (wait_window_message(h, &m)) continue;
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    if (timer && IsWindow(h)) KillTimer(h, IDT_TIMEOUT);
    return w.ret.load();
}

void wsock_yield() { drain_messages(live_dialog(), 64); }

void wsock_release(SOCKET s) {
    WaitInfo& w = wi();
    const auto& e = ws();
    if (!owned_here() || s != w.socket) {
        e.closesocket(s);
        return;
    }
    if (HWND h = live_dialog()) e.WSAAsyncSelect(s, h, 0, 0);
    if (e.shutdown(s, winsock::SD_SEND) == 0) {
        winsock::linger l{1, 5};
        e.setsockopt(s, winsock::SOL_SOCKET, winsock::SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l);
    }
    close_lingering(s);
    w.socket = winsock::INVALID_SOCKET;
    end_dialog();
}

void wsock_abort(SOCKET s) {
    WaitInfo& w = wi();
    const auto& e = ws();
    // At once: what is still unsent is dropped and the daemon told by a
    // reset, so it keeps nothing of a job that failed.
    winsock::linger now{1, 0};
    e.setsockopt(s, winsock::SOL_SOCKET, winsock::SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
    if (!owned_here() || s != w.socket) {
        e.closesocket(s);
        return;
    }
    if (HWND h = live_dialog()) e.WSAAsyncSelect(s, h, 0, 0);
    e.closesocket(s);
    w.socket = winsock::INVALID_SOCKET;
    end_dialog();
}

void wsock_end_wait() {
    if (!owned_here()) return;
    wi().socket = winsock::INVALID_SOCKET;
    end_dialog();
}

void wsock_settext(const char* text) { set_item(IDC_ACTION, text); }

void wsock_status(const char* text) {
    set_item(IDC_STATUS, text);
    trace("%s", text);
}

void wsock_setsize(DWORD total) {
    HWND h = live_dialog();
    if (!h || !owned_here() || !wi().shown) return;
    for (int id : {IDC_TRANSFERRED, IDC_SENT, IDC_OUT_OF, IDC_TOTAL, IDC_BYTES})
        if (HWND item = GetDlgItem(h, id)) ShowWindow(item, SW_SHOW);
    set_item(IDC_TOTAL, std::to_string(total).c_str());
    set_item(IDC_SENT, "0");
}

void wsock_setprogress(DWORD sent) { set_item(IDC_SENT, std::to_string(sent).c_str()); }

bool post_cancel() {
    HWND h = live_dialog();
    if (!h) return false;
    return PostMessageA(h, WM_COMMAND, IDC_CANCEL, 0) != 0;
}

}  // namespace lpr

using namespace lpr;

extern "C" BOOL CALLBACK WNWaitDlg(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    WaitInfo& w = wi();
    switch (message) {
    case WM_INITDIALOG:
        ws().WSAAsyncSelect(w.socket, dialog, WSA_MSG,
                            winsock::FD_READ | winsock::FD_WRITE | winsock::FD_CONNECT | winsock::FD_CLOSE);
        return TRUE;
    case WSA_MSG: {
        if (static_cast<SOCKET>(wparam) != w.socket) return TRUE;
        const unsigned event = winsock::WSAGETSELECTEVENT(static_cast<std::uintptr_t>(lparam));
        constexpr unsigned kData = winsock::FD_READ | winsock::FD_WRITE | winsock::FD_CONNECT;
        if ((event & kData) != 0 && (event & static_cast<unsigned>(w.events)) == 0) return TRUE;
        w.event_error = static_cast<int>(winsock::WSAGETSELECTERROR(static_cast<std::uintptr_t>(lparam)));
        if (w.ret.load() == kWaitPending) w.ret = kWaitEvent;
        return TRUE;
    }
    case WM_COMMAND:
        if ((wparam & 0xFFFF) == static_cast<WPARAM>(IDC_CANCEL) || (wparam & 0xFFFF) == 2 /* IDCANCEL */) {
            w.cancelled = true;
            if (w.errorcode) {
                std::atomic_ref<std::int32_t> code(*w.errorcode);
                code = kUserCancelled;
            }
            return TRUE;
        }
        return FALSE;
    case WM_TIMER:
        if (wparam != IDT_TIMEOUT) return FALSE;
        if (w.ticks_left <= 0) {
            if (w.ret.load() == kWaitPending) w.ret = kWaitTimedOut;
        } else {
            --w.ticks_left;
        }
        return TRUE;
    default:
        return FALSE;
    }
}
