/*
 * Keeps one list of timers for all queues and turns a due entry into a WM_TIMER only when
 * take_timer is called for its queue. SetTimer adds or restarts entries, take_timer picks one and
 * sets its next due time, and clock_advance moves virtual time from one due time to the next while
 * messages are served. The list is guarded by mutex(): the public functions lock it, while the
 * helpers in win::wm don't and rely on their callers.
 */
#include "timer.h"

#include "clock.h"
#include "last_error.h"
#include "machine.h"
#include "queue.h"
#include "thread.h"
#include "wm_state.h"

#include <algorithm>

namespace win::wm {

bool take_timer(Queue& q, HWND filter, MSG& out, bool remove, std::uint64_t now) {
    Timer* best = nullptr;
    for (auto& t : state().timers) {
        if (t.queue.get() != &q || t.due > now) continue;
        if (filter && t.hwnd != filter && !is_ancestor(filter, t.hwnd)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    out = MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), 0, POINT{0, 0}};
    // Coalesced: however late, one WM_TIMER, and the next a period on.
    if (remove) {
        // A timer of period 100 due at 200 but taken at 450 is next due at 550. The minimum of 1
        // keeps a period of 0 from being due again at the same moment, which could hold
        // clock_advance's inner loop forever.
        best->due = now + std::max<UINT>(best->period, 1);
        ++best->fired;
    }
    return true;
}

std::uint64_t next_timer_due(const Queue& q) {
    std::uint64_t best = UINT64_MAX;
    for (auto& t : state().timers)
        if (t.queue.get() == &q) best = std::min(best, t.due);
    return best;
}

void kill_window_timers(HWND hwnd) {
    auto& ts = state().timers;
    // Thread timers have a null window, so without the test for hwnd a null argument would remove
    // them all.
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == hwnd && hwnd; }), ts.end());
}

void kill_queue_timers(const Queue& q) {
    auto& ts = state().timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.queue.get() == &q; }), ts.end());
}

void kill_thread_timers_locked(DWORD tid) {
    auto& ts = state().timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.queue->thread_id == tid; }),
             ts.end());
}

bool valid_timer_proc(TIMERPROC proc) {
    return std::any_of(state().timers.begin(), state().timers.end(), [&](const Timer& t) { return t.proc == proc; });
}

}  // namespace win::wm

using namespace win::wm;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT ms, TIMERPROC proc) {
    long max_timers = machine::setting_number("win.max_timers", 32);
    auto me = current_queue();
    Lock lock(mutex());
    std::shared_ptr<Queue> q = me;
    if (hwnd) {
        Window* w = get(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->queue->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        q = w->queue;
    }
    auto& ts = state().timers;
    std::uint64_t due = win::clock_now() + std::max<UINT>(ms, 1);
    if (hwnd) {
        // The same window and id replace the timer.
        for (auto& t : ts)
            if (t.hwnd == hwnd && t.id == id) {
                t.period = ms;
                t.due = due;
                t.proc = proc;
                notify(*q);
                return id;
            }
    } else if (id) {
        for (auto& t : ts)
            if (!t.hwnd && t.id == id && t.queue == q) {
                t.period = ms;
                t.due = due;
                t.proc = proc;
                notify(*q);
                return id;
            }
    }
    // Comes after the replacements, so restarting a timer works at the limit too. The limit counts
    // the timers of all queues together.
    if (static_cast<long>(ts.size()) >= max_timers) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return 0;
    }
    Timer t;
    t.hwnd = hwnd;
    if (!hwnd) {
        // A thread timer gets an id of its own, unused by the thread.
        UINT_PTR n = state().next_timer_id;
        // Ids run from 1 to 0x7FFF and wrap: after 0x7FFF comes 1, and 0 is left out because it
        // means failure.
        while (std::any_of(ts.begin(), ts.end(), [&](const Timer& x) { return !x.hwnd && x.id == n; }) || n == 0)
            n = n >= 0x7FFF ? 1 : n + 1;
        state().next_timer_id = n >= 0x7FFF ? 1 : n + 1;
        t.id = n;
    } else {
        t.id = id;
    }
    t.period = ms;
    t.due = due;
    t.proc = proc;
    t.queue = q;
    ts.push_back(t);
    notify(*q);
    return hwnd ? (id ? id : 1) : t.id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    Lock lock(mutex());
    auto& ts = state().timers;
    DWORD tid = GetCurrentThreadId();
    for (size_t i = 0; i < ts.size(); ++i) {
        if (ts[i].hwnd != hwnd || ts[i].id != id) continue;
        // A window's timer can be stopped from any thread, a thread timer only from its own.
        if (!hwnd && ts[i].queue->thread_id != tid) continue;
        ts.erase(ts.begin() + static_cast<std::ptrdiff_t>(i));
        return TRUE;
    }
    return FALSE;
}

namespace win {

std::uint64_t timer_fired(HWND hwnd, UINT_PTR id) {
    Lock lock(mutex());
    for (auto& t : state().timers)
        if (t.hwnd == hwnd && t.id == id) return t.fired;
    return 0;
}

int timer_count() {
    Lock lock(mutex());
    return static_cast<int>(state().timers.size());
}

void clock_advance(DWORD ms) {
    auto q = current_queue();
    if (!clock_is_virtual()) {
        pump_until(clock_now() + ms, nullptr, nullptr);
        return;
    }
    const std::uint64_t target = clock_now() + ms;
    while (true) {
        // Serve what is due now, here and in every other queue.
        MSG m;
        while (true) {
            bool got;
            {
                Lock lock(mutex());
                got = peek(lock, *q, m, 0, 0, 0, PM_REMOVE);
                // The WM_QUIT has already been taken out by peek, so it is recorded again as the
                // queue's quit state instead of being dispatched here.
                if (got && m.message == WM_QUIT) {
                    q->quit = true;
                    q->quit_code = static_cast<int>(m.wParam);
                    got = false;
                }
            }
            if (!got) break;
            // Dispatched without the lock, since a handler may call SetTimer or KillTimer, which
            // take it.
            translate(m);
            dispatch(m);
        }
        settle(*q, 5000);
        std::uint64_t now = clock_now();
        if (now >= target) break;
        std::uint64_t next;
        {
            Lock lock(mutex());
            if (queue_has_work(*q, now)) continue;
            next = std::min(next_timer_due_all(), target);
        }
        // With 250 to go and a timer of period 100 just set, the clock stops at 100, 200 and 250.
        // A due time that isn't after now moves it on by 1, so that the loop can't stall.
        clock_set(std::max(next, now + (next <= now ? 1 : 0)));
    }
}

}  // namespace win
