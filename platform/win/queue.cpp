// Message queues: sending, posting and taking messages in Windows' order.
#include "queue.h"

#include "clock.h"
#include "handles.h"
#include "hooks.h"
#include "input.h"
#include "last_error.h"
#include "pack16.h"
#include "task.h"
#include "task_internal.h"
#include "thread.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace win::wm {
namespace {

// A range of 0 to 0 means no limit, so every message passes. Otherwise both ends count as inside.
bool in_range(UINT msg, UINT first, UINT last) { return (first == 0 && last == 0) || (msg >= first && msg <= last); }

// A window filter also lets through messages for the windows below it, not just for the window
// itself.
bool matches(const MSG& m, HWND filter, UINT first, UINT last) {
    if (!in_range(m.message, first, last)) return false;
    if (!filter) return true;
    return m.hwnd == filter || is_ancestor(filter, m.hwnd);
}

bool is_key(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// Brings the key table up to date with one key message. It is called when the message is taken
// rather than when it is injected, so the table shows the keyboard as the program has seen it so
// far. Bit 0x80 means down and bit 0x01 is the toggle. From 0x00, a press gives 0x81, its repeats
// leave 0x81, the release gives 0x01, and the next press gives 0x80.
void note_key(Queue& q, const MSG& m) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN && m.message != WM_KEYUP && m.message != WM_SYSKEYUP)
        return;
    BYTE vk = static_cast<BYTE>(m.wParam);
    bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
    // Bit 30 of lParam says that the key was down already. Without this test a held key would flip
    // its toggle on each automatic repeat.
    bool repeat = (static_cast<DWORD>(m.lParam) >> 30) & 1;
    if (down) {
        if (!repeat) q.keys[vk] ^= 0x01;  // the toggle state flips on each press
        q.keys[vk] |= 0x80;
    } else {
        q.keys[vk] &= static_cast<BYTE>(~0x80);
    }
    // The left and right forms stand for the general key too.
    auto both = [&](BYTE general, BYTE l, BYTE r) {
        // The general key stays down while either side is down: with both Shift keys held, letting
        // go of the left one leaves VK_SHIFT set. Only bit 0x80 is changed here, so the general
        // key's toggle bit is kept.
        if (vk == l || vk == r) q.keys[general] = (q.keys[l] | q.keys[r]) & 0x80 ? (q.keys[general] | 0x80)
                                                                               : (q.keys[general] & 0x7F);
    };
    both(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
    both(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
    both(VK_MENU, VK_LMENU, VK_RMENU);
}

// Mouse buttons get only the down bit, with no toggle. A double click counts as a press because it
// arrives in place of the second button-down message.
void note_mouse(Queue& q, const MSG& m) {
    auto set = [&](BYTE vk, bool down) {
        if (down) q.keys[vk] |= 0x80;
        else q.keys[vk] &= 0x7F;
    };
    switch (m.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: set(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: set(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: set(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: set(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: set(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
    default: break;
    }
}

// Blocks the sender until its message is answered. It serves what other threads send to it
// meanwhile; otherwise two threads sending to each other would both wait for ever. Called with the
// mutex held, and returns with it held.
void wait_reply(Lock& lock, Queue& me, const std::shared_ptr<SentMessage>& sm) {
    // A wake that came before the send is kept for the caller's own wait.
    const bool pending = me.woken;
    while (!sm->done) {
        if (!me.sent.empty()) {
            serve_sent(lock, me);
            continue;
        }
        me.waiting++;
        me.woken = false;
        state().idle_cv.notify_all();
        int held = win16_release();
        me.cv.wait(lock);
        me.waiting--;
        me.woken = false;
        // The mutex is let go before the Win16 lock is taken again, so this thread never blocks on
        // that lock while holding the mutex. Things may change in that gap, which is why the loop
        // tests done and sent afresh.
        if (held) {
            lock.unlock();
            win16_acquire(held);
            lock.lock();
        }
    }
    me.woken = me.woken || pending;
}

// Maps names to message numbers without regard to case, so "MyMsg" and "MYMSG" are one entry. The
// map is made on first use and never freed, so it outlives the destructors of other statics.
// Callers hold the mutex.
std::map<std::string, UINT, bool (*)(const std::string&, const std::string&)>& registered_messages() {
    static auto* m = new std::map<std::string, UINT, bool (*)(const std::string&, const std::string&)>(
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return *m;
}

// Decides whether one queue's thread has nothing left to do at time now. The order matters: a dead
// queue is idle whatever it still holds, and pending work rules out idleness even for a thread
// that is waiting.
bool idle_locked(const Queue& q, std::uint64_t now) {
    if (!q.alive) return true;
    if (queue_has_work(q, now)) return false;
    // A waiting thread that was woken is about to run: not idle yet.
    if (q.waiting > 0) return !q.woken;
    // A thread that is not waiting is idle only if it is not busy and holds no message that it
    // took and has not finished with. peek sets holding, and clears it when the thread comes back
    // for more.
    return q.busy == 0 && !q.holding;
}

}  // namespace

// Tells whether a wait would be pointless. It looks at the same sources as peek but applies no
// filter, so it can be true when a filtered peek finds nothing. The caller holds the mutex.
bool queue_has_work(const Queue& q, std::uint64_t now) {
    return !q.sent.empty() || !q.posted.empty() || !q.input.empty() || q.quit || window_to_paint(q, 0) ||
           next_timer_due(q) <= now;
}

// Runs everything other threads have sent to this queue, oldest first, on the calling thread. The
// mutex is released around each procedure, because procedures send, post and take messages
// themselves; callers must not rely on queue contents or window pointers read before the call.
void serve_sent(Lock& lock, Queue& q) {
    while (!q.sent.empty()) {
        auto sm = q.sent.front();
        q.sent.pop_front();
        // While it runs, the message sits on the serving stack, where InSendMessage and
        // ReplyMessage find it. A procedure that takes messages can get here again, so the last
        // entry is always the innermost one.
        q.serving.push_back(sm);
        LRESULT r = 0;
        if (sm->work) {
            lock.unlock();
            r = sm->work();
            lock.lock();
        } else {
            // The window is looked up now, not when the message was sent. If it has been destroyed
            // in between, no procedure runs and the sender gets 0.
            Window* w = get(sm->hwnd);
            WNDPROC proc = w ? w->proc : nullptr;
            lock.unlock();
            if (proc) r = call_proc(proc, sm->hwnd, sm->msg, sm->wp, sm->lp);
            lock.lock();
        }
        q.serving.pop_back();
        // After ReplyMessage the sender already has its answer and may have gone on, so the
        // procedure's own return value is dropped. A message without a sender wakes nobody.
        if (!sm->replied) {
            sm->result = r;
            sm->done = true;
            if (sm->sender) notify(*sm->sender);
        }
    }
}

// Sleeps until the queue is woken or the clock reaches until_ms, where UINT64_MAX means no time
// limit. It does not say why it returned and may return at once, so callers use it in a loop that
// checks their condition again. The mutex is held on entry and on return.
void idle_wait(Lock& lock, Queue& q, std::uint64_t until_ms) {
    q.holding = false;
    // A wake that came while the thread ran, after its caller last looked
    // at what it waits for (a modal loop's end, a script's end), is taken
    // now instead of lost: the caller looks again before it waits.
    if (q.woken) {
        q.woken = false;
        return;
    }
    q.waiting++;
    q.woken = false;
    state().idle_cv.notify_all();
    int held = win16_release();
    if (until_ms == UINT64_MAX || clock_is_virtual()) {
        // Virtual time moves only when told, and telling wakes every queue.
        if (until_ms == UINT64_MAX || clock_now() < until_ms) q.cv.wait(lock);
    } else {
        std::uint64_t now = clock_now();
        // The test also guards the subtraction: the times are unsigned, so a moment already past
        // would turn into a huge wait.
        if (until_ms > now) q.cv.wait_for(lock, std::chrono::milliseconds(until_ms - now));
    }
    q.waiting--;
    q.woken = false;
    if (held) {
        lock.unlock();
        win16_acquire(held);
        lock.lock();
    }
}

// Finds the next message in the queue's order and copies it to out, or returns false without
// waiting. Sent messages are served on every pass whatever the filter says. The mutex is released
// while procedures and keyboard hooks run, so the search starts again whenever the input list may
// have changed under it.
bool peek(Lock& lock, Queue& q, MSG& out, HWND filter, UINT first, UINT last, UINT flags) {
    const bool remove = flags & PM_REMOVE;
    // Coming back to the queue means the message taken before has been dealt with, so it no longer
    // keeps the queue from being idle.
    q.holding = false;
    while (true) {
        serve_sent(lock, q);
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!matches(*it, filter, first, last)) continue;
            out = *it;
            if (remove) {
                q.posted.erase(it);
                q.msg_time = out.time;
                q.msg_pos = out.pt;
                q.holding = true;
            }
            return true;
        }
        // The window filter does not apply to WM_QUIT, only the message range does. Posted
        // messages that the filter passed over do not hold it back either. A peek without
        // PM_REMOVE leaves the flag set, so the next call finds it again.
        if (q.quit && in_range(WM_QUIT, first, last)) {
            out = MSG{0, WM_QUIT, static_cast<WPARAM>(q.quit_code), 0, static_cast<DWORD>(clock_now()), state().cursor};
            if (remove) q.quit = false;
            return true;
        }
        bool restart = false;
        for (auto it = q.input.begin(); it != q.input.end(); ++it) {
            // Input for a window that has since been destroyed is thrown away. Erasing spoils the
            // iterator, hence the new pass.
            if (!get(it->hwnd)) {
                q.input.erase(it);
                restart = true;
                break;
            }
            if (!matches(*it, filter, first, last)) continue;
            // A copy is needed because the hook runs without the mutex, and the entry may move or
            // vanish meanwhile. It is found again below by window, message, time and lParam.
            MSG m = *it;
            if (is_key(m.message)) {
                lock.unlock();
                bool drop = keyboard_hook_drops(m, remove);
                lock.lock();
                if (drop) {
                    // A hook that swallows a key takes it out of the queue.
                    auto again = std::find_if(q.input.begin(), q.input.end(), [&](const MSG& x) {
                        return x.hwnd == m.hwnd && x.message == m.message && x.time == m.time && x.lParam == m.lParam;
                    });
                    if (again != q.input.end()) {
                        // The dropped key never reaches the program, but the key table still
                        // follows it, so a swallowed release does not leave the key marked as
                        // down.
                        note_key(q, *again);
                        q.input.erase(again);
                    }
                    restart = true;
                    break;
                }
                it = std::find_if(q.input.begin(), q.input.end(), [&](const MSG& x) {
                    return x.hwnd == m.hwnd && x.message == m.message && x.time == m.time && x.lParam == m.lParam;
                });
                // The key was taken by someone else while the hook ran, so it must not be handed
                // out a second time.
                if (it == q.input.end()) {
                    restart = true;
                    break;
                }
            }
            out = m;
            if (remove) {
                note_key(q, m);
                note_mouse(q, m);
                q.input.erase(it);
                q.msg_time = out.time;
                q.msg_pos = out.pt;
                q.holding = true;
            }
            return true;
        }
        if (restart) continue;
        // Nothing is removed for WM_PAINT, even with PM_REMOVE: the message is built from the
        // window's state and comes again on each call until that window no longer needs painting.
        if (in_range(WM_PAINT, first, last)) {
            if (HWND h = window_to_paint(q, filter)) {
                out = MSG{h, WM_PAINT, 0, 0, static_cast<DWORD>(clock_now()), state().cursor};
                return true;
            }
        }
        if (in_range(WM_TIMER, first, last) && take_timer(q, filter, out, remove, clock_now())) {
            out.time = static_cast<DWORD>(clock_now());
            out.pt = state().cursor;
            q.holding = remove;
            return true;
        }
        return false;
    }
}

// Calls the window's procedure directly when the window belongs to this thread, or when no live
// queue could serve it. Otherwise it queues the message for the owning thread and waits for the
// result. A window that does not exist gives 0 and sets the last error.
LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (hwnd == HWND_BROADCAST) {
        // The list of top windows is copied so that the mutex is free while their procedures run.
        // A window destroyed along the way just fails its own send.
        std::vector<HWND> tops;
        {
            Lock lock(mutex());
            tops = get_or_desktop(kDesktop)->children;
        }
        for (HWND h : tops) send(h, msg, wp, lp);
        return 0;
    }
    auto me = current_queue();
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->queue == me || !w->queue || !w->queue->alive) {
        // The procedure is read before unlocking, since the window may be gone once the mutex is
        // free.
        WNDPROC proc = w->proc;
        lock.unlock();
        return call_proc(proc, hwnd, msg, wp, lp);
    }
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->msg = msg;
    sm->wp = wp;
    sm->lp = lp;
    sm->sender = me;
    auto target = w->queue;
    target->sent.push_back(sm);
    notify(*target);
    wait_reply(lock, *me, sm);
    return sm->result;
}

// Adds a message to a queue and wakes its thread; the caller holds the mutex. With a limit of 3,
// the fourth post finds size 3 and is refused, and works again once one message has been taken.
bool post_to(Queue& q, const MSG& m) {
    if (!q.alive) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (q.posted.size() >= q.limit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return false;
    }
    q.posted.push_back(m);
    notify(q);
    return true;
}

// Posts without waiting. A null window means the calling thread's own queue, so such a message can
// be taken but dispatch runs no window procedure for it. A broadcast returns true even if some
// queue was full.
bool post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    MSG m{hwnd, msg, wp, lp, static_cast<DWORD>(clock_now()), POINT{0, 0}};
    if (hwnd == HWND_BROADCAST) {
        Lock lock(mutex());
        m.pt = state().cursor;
        for (HWND h : get_or_desktop(kDesktop)->children)
            if (Window* w = get(h)) {
                m.hwnd = h;
                post_to(*w->queue, m);
            }
        return true;
    }
    if (!hwnd) {
        auto q = current_queue();
        Lock lock(mutex());
        m.pt = state().cursor;
        return post_to(*q, m);
    }
    Lock lock(mutex());
    m.pt = state().cursor;
    Window* w = get(hwnd);
    if (!w || !w->queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    return post_to(*w->queue, m);
}

LRESULT dispatch(const MSG& m) {
    // A timer message with a procedure in lParam goes to that procedure instead of the window. The
    // value is called as an address only after valid_timer_proc has accepted it, and the call is
    // made without the mutex.
    if (m.message == WM_TIMER && m.lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(m.lParam);
        {
            Lock lock(mutex());
            if (!valid_timer_proc(proc)) return 0;
        }
        proc(m.hwnd, WM_TIMER, m.wParam, static_cast<DWORD>(clock_now()));
        return 0;
    }
    if (!m.hwnd) return 0;
    WNDPROC proc;
    {
        Lock lock(mutex());
        Window* w = get(m.hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // A window's procedure runs on the thread that owns the window, so a message for another
        // thread's window is refused rather than run here.
        if (w->queue && w->queue->thread_id != GetCurrentThreadId()) {
            SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
            return 0;
        }
        proc = w->proc;
    }
    return call_proc(proc, m.hwnd, m.message, m.wParam, m.lParam);
}

void translate(const MSG& m) {
    if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return;
    auto q = current_queue();
    Lock lock(mutex());
    // The key table reflects the messages taken so far, not the keys as they are now. With Shift
    // down, A down, A up, Shift up and B down all queued, A is translated while Shift still counts
    // as held, which gives "A" and then "b".
    int c = win::key_to_char(static_cast<UINT>(m.wParam), q->keys);
    if (c < 0) return;
    UINT cm = m.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The character comes before any later input: it is posted, and posted
    // messages are taken before input. It never counts against the size.
    q->posted.push_back(MSG{m.hwnd, cm, static_cast<WPARAM>(c), m.lParam, m.time, m.pt});
    notify(*q);
}

// Gives the earliest due time of a timer in any queue, or UINT64_MAX when there is none. The mutex
// must be held while the list of queues is walked.
std::uint64_t next_timer_due_all() {
    std::uint64_t best = UINT64_MAX;
    for (auto& q : state().queues) best = std::min(best, next_timer_due(*q));
    return best;
}

// Waits up to ms for every other queue to become idle, and then returns either way. The limit is
// in real time because virtual time stands still meanwhile.
void settle(Queue& self, DWORD ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Lock lock(mutex());
    // Counting this thread as waiting lets others see it as idle if its queue is empty. Two
    // threads that settle at the same time would otherwise hold each other up until the limit.
    self.waiting++;
    state().idle_cv.notify_all();
    while (true) {
        std::uint64_t now = clock_now();
        bool idle = true;
        for (auto& q : state().queues)
            if (q.get() != &self && !idle_locked(*q, now)) idle = false;
        if (idle || std::chrono::steady_clock::now() >= until) break;
        // The wait is cut into pieces of at most 20 ms, so a change that did not signal idle_cv is
        // still noticed.
        state().idle_cv.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
    self.waiting--;
}

}  // namespace win::wm

using namespace win::wm;

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // A 16-bit caller packs its parameters differently, so they are converted here and the code
    // below sees only the 32-bit form.
    if (SK_CALLER_BITS() == 16) {
        auto m = win::pack::from16(hwnd, msg, wp, lp);
        return send(hwnd, m.msg, m.wp, m.lp);
    }
    return send(hwnd, msg, wp, lp);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (SK_CALLER_BITS() == 16) {
        auto m = win::pack::from16(hwnd, msg, wp, lp);
        return post(hwnd, m.msg, m.wp, m.lp);
    }
    return post(hwnd, msg, wp, lp);
}

BOOL PostThreadMessageA(DWORD tid, UINT msg, WPARAM wp, LPARAM lp) {
    Lock lock(mutex());
    auto q = queue_of_thread(tid);
    if (!q) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return post_to(*q, MSG{0, msg, wp, lp, static_cast<DWORD>(win::clock_now()), state().cursor});
}

BOOL PostAppMessageA(HTASK task, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD tid = win::task_info(task).thread_id;
    if (!tid) return FALSE;
    return PostThreadMessageA(tid, msg, wp, lp);
}

// Like send, but for another thread's window it does not wait. The queued message has no sender,
// so its result is dropped, and InSendMessage is false while it runs.
BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto me = current_queue();
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->queue == me) {
        WNDPROC proc = w->proc;
        lock.unlock();
        call_proc(proc, hwnd, msg, wp, lp);
        return TRUE;
    }
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->msg = msg;
    sm->wp = wp;
    sm->lp = lp;
    w->queue->sent.push_back(sm);
    notify(*w->queue);
    return TRUE;
}

namespace {

// Gives a taken message to the program. The hook sees it in 32-bit form, and only then is it
// packed for a 16-bit caller. The message is passed by value, so changes made here do not affect
// the caller's copy, which GetMessageA tests for WM_QUIT. Called without the mutex.
void hand_out(MSG* out, MSG m, int bits, bool remove) {
    call_getmessage_hook(m, remove);
    if (bits == 16) {
        auto p = win::pack::to16(m.hwnd, m.message, m.wParam, m.lParam);
        m.message = p.msg;
        m.wParam = p.wp;
        m.lParam = p.lp;
    }
    *out = m;
}

}  // namespace

BOOL GetMessageA(LPMSG out, HWND hwnd, UINT first, UINT last) {
    int bits = SK_CALLER_BITS();
    auto q = current_queue();
    MSG m{};
    Lock lock(mutex());
    while (!peek(lock, *q, m, hwnd, first, last, PM_REMOVE)) {
        std::uint64_t due = next_timer_due(*q);
        lock.unlock();
        win::task_mark_started();
        lock.lock();
        // A message may have come while the mutex was free for task_mark_started, so the queue is
        // searched once more before sleeping. From here to idle_wait the mutex is let go only to
        // run procedures or hooks.
        if (peek(lock, *q, m, hwnd, first, last, PM_REMOVE)) break;
        idle_wait(lock, *q, due);
    }
    lock.unlock();
    if (out) hand_out(out, m, bits, true);
    return m.message != WM_QUIT;
}

BOOL PeekMessageA(LPMSG out, HWND hwnd, UINT first, UINT last, UINT flags) {
    int bits = SK_CALLER_BITS();
    auto q = current_queue();
    MSG m{};
    bool got;
    {
        Lock lock(mutex());
        got = peek(lock, *q, m, hwnd, first, last, flags);
    }
    if (!got) {
        win::task_mark_started();
        // A 16-bit program that finds nothing lets the other tasks run.
        if (!(flags & PM_NOYIELD)) Yield();
        return FALSE;
    }
    if (out) hand_out(out, m, bits, flags & PM_REMOVE);
    return TRUE;
}

BOOL WaitMessage() {
    auto q = current_queue();
    win::task_mark_started();
    Lock lock(mutex());
    while (!queue_has_work(*q, win::clock_now())) {
        serve_sent(lock, *q);
        if (queue_has_work(*q, win::clock_now())) break;
        idle_wait(lock, *q, next_timer_due(*q));
    }
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
    if (!msg) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
    translate(*msg);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (!msg) return 0;
    MSG m = *msg;
    if (SK_CALLER_BITS() == 16) {
        auto p = win::pack::from16(m.hwnd, m.message, m.wParam, m.lParam);
        m.message = p.msg;
        m.wParam = p.wp;
        m.lParam = p.lp;
    }
    return dispatch(m);
}

// The quit request is a flag and not a posted message, so a full queue cannot refuse it. A second
// call before it is taken replaces the code.
void PostQuitMessage(int code) {
    auto q = current_queue();
    Lock lock(mutex());
    q->quit = true;
    q->quit_code = code;
    notify(*q);
}

BOOL InSendMessage() {
    auto q = current_queue();
    Lock lock(mutex());
    return !q->serving.empty() && q->serving.back()->sender != nullptr;
}

// Lets the sender go on before the procedure has finished. It works once for each message: replied
// makes a second call fail and keeps serve_sent from overwriting the result. It also fails when
// nobody waits for an answer.
BOOL ReplyMessage(LRESULT result) {
    auto q = current_queue();
    Lock lock(mutex());
    if (q->serving.empty()) return FALSE;
    auto& sm = q->serving.back();
    if (!sm->sender || sm->replied) return FALSE;
    sm->result = result;
    sm->done = true;
    sm->replied = true;
    notify(*sm->sender);
    return TRUE;
}

DWORD GetMessagePos() {
    auto q = current_queue();
    Lock lock(mutex());
    // The low word is x and the high word is y, so (10, 20) gives 0x0014000A. A negative
    // coordinate keeps its low 16 bits: -1 becomes 0xFFFF.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(q->msg_pos.x), static_cast<WORD>(q->msg_pos.y)));
}

LONG GetMessageTime() {
    auto q = current_queue();
    Lock lock(mutex());
    return static_cast<LONG>(q->msg_time);
}

BOOL SetMessageQueue(int size) {
    if (size < 1) return FALSE;
    auto q = current_queue();
    Lock lock(mutex());
    // A lower limit does not discard messages that are already posted; new posts fail until the
    // count falls below it.
    q->limit = static_cast<size_t>(size);
    return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
    auto q = current_queue();
    Lock lock(mutex());
    UINT bits = 0;
    if (!q->sent.empty()) bits |= QS_SENDMESSAGE;
    if (!q->posted.empty()) bits |= QS_POSTMESSAGE;
    for (auto& m : q->input) bits |= is_key(m.message) ? QS_KEY : m.message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
    if (window_to_paint(*q, 0)) bits |= QS_PAINT;
    if (next_timer_due(*q) <= win::clock_now()) bits |= QS_TIMER;
    bits &= flags;
    // Both words get the same bits. A waiting key and a posted message give 0x0001 | 0x0008, so
    // the result is 0x00090009 if the flags ask for both.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(bits), static_cast<WORD>(bits)));
}

BOOL GetInputState() {
    auto q = current_queue();
    Lock lock(mutex());
    return !q->input.empty();
}

UINT RegisterWindowMessageA(LPCSTR name) {
    if (!name || !*name) return 0;
    Lock lock(mutex());
    auto& m = registered_messages();
    auto it = m.find(name);
    if (it != m.end()) return it->second;
    UINT id = state().next_atom++;
    m[name] = id;
    return id;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD ms, DWORD mask) {
    auto q = current_queue();
    auto start = std::chrono::steady_clock::now();
    while (true) {
        if (count && handles) {
            DWORD signalled = 0;
            for (DWORD i = 0; i < count; ++i) {
                // The handles are polled with no wait and before the queue, so a signalled handle
                // wins over input that is also there. Unless all are wanted, the lowest index
                // wins.
                if (WaitForSingleObject(handles[i], 0) == WAIT_OBJECT_0) {
                    if (!wait_all) return WAIT_OBJECT_0 + i;
                    ++signalled;
                }
            }
            if (wait_all && signalled == count) return WAIT_OBJECT_0;
        }
        {
            Lock lock(mutex());
            serve_sent(lock, *q);
            std::uint64_t now = win::clock_now();
            // A pending quit ends the wait whatever the mask says. Sent messages do not: they have
            // just been served above.
            bool input = (mask & QS_POSTMESSAGE && !q->posted.empty()) || (mask & QS_INPUT && !q->input.empty()) ||
                         (mask & QS_PAINT && window_to_paint(*q, 0)) ||
                         (mask & QS_TIMER && next_timer_due(*q) <= now) || q->quit;
            if (input) return WAIT_OBJECT_0 + count;
            auto elapsed = std::chrono::steady_clock::now() - start;
            if (ms != INFINITE && elapsed >= std::chrono::milliseconds(ms)) return WAIT_TIMEOUT;
            // Kernel objects have no wake-up of their own here: look again
            // every few milliseconds.
            std::uint64_t until = now + (count ? 5 : 50);
            if (ms != INFINITE) {
                auto left = std::chrono::milliseconds(ms) - std::chrono::duration_cast<std::chrono::milliseconds>(elapsed);
                // The next look comes no later than the caller's own limit. With handles, ms = 12
                // and 9.4 ms gone, 3 ms are left, so the wait is 3 ms and not 5.
                until = std::min<std::uint64_t>(until, now + static_cast<std::uint64_t>(std::max<long long>(1, left.count())));
            }
            // A moment in virtual time may never come by itself, so this branch sleeps in real
            // time. Both the mutex and the Win16 lock are free during the sleep, so other threads
            // and tasks can run.
            if (win::clock_is_virtual()) {
                lock.unlock();
                int held = win::win16_release();
                std::this_thread::sleep_for(std::chrono::milliseconds(count ? 5 : 20));
                win::win16_acquire(held);
            } else {
                idle_wait(lock, *q, until);
            }
        }
    }
}

namespace win {

// Uses the path of a sent message, with a function in place of a window message. Without another
// live queue to serve it, the work runs at once on the calling thread, after the mutex is
// released.
LRESULT run_on_window_thread(HWND hwnd, LRESULT (*work)(void*), void* context) {
    auto me = current_queue();
    Lock lock(mutex());
    Window* w = get(hwnd);
    if (!w || !w->queue || w->queue == me || !w->queue->alive) {
        lock.unlock();
        return work(context);
    }
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->work = [work, context] { return work(context); };
    sm->sender = me;
    auto target = w->queue;
    target->sent.push_back(sm);
    notify(*target);
    wait_reply(lock, *me, sm);
    return sm->result;
}

void wake_queue(HWND hwnd) {
    Lock lock(mutex());
    if (!hwnd) {
        for (auto& q : state().queues) notify(*q);
        return;
    }
    if (Window* w = get(hwnd); w && w->queue) notify(*w->queue);
}

bool all_queues_idle() {
    Lock lock(mutex());
    std::uint64_t now = clock_now();
    for (auto& q : state().queues)
        if (!idle_locked(*q, now)) return false;
    return true;
}

// Idleness is tested before the time limit, so ms = 0 still gives one true check.
bool wait_all_idle(DWORD ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    Lock lock(mutex());
    while (true) {
        std::uint64_t now = clock_now();
        bool idle = std::all_of(state().queues.begin(), state().queues.end(),
                                [&](const std::shared_ptr<Queue>& q) { return idle_locked(*q, now); });
        if (idle) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        state().idle_cv.wait_until(lock, std::min(until, std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
    }
}

// Returns true both when done is satisfied and when the deadline is reached; a caller that needs
// to know which must check for itself. Only WM_QUIT gives false.
bool pump_until(std::uint64_t deadline, bool (*done)(void*), void* context) {
    auto q = current_queue();
    while (true) {
        // The wake count is read before `done` is asked: whoever makes
        // `done` true wakes the queue afterwards, and that wake then shows
        // as a changed count below, even when it came before the wait.
        std::uint64_t seen;
        {
            Lock lock(mutex());
            seen = q->wakes;
        }
        // The mutex is free here, so the question may itself use functions that take it.
        if (done && done(context)) return true;
        if (clock_now() >= deadline) return true;
        MSG m{};
        bool got;
        {
            Lock lock(mutex());
            got = peek(lock, *q, m, 0, 0, 0, PM_REMOVE);
            if (got && m.message == WM_QUIT) {
                // The outer loop must see it too.
                q->quit = true;
                q->quit_code = static_cast<int>(m.wParam);
                return false;
            }
        }
        if (got) {
            call_getmessage_hook(m, true);
            // A nonzero answer means a filter has dealt with the message, so it is neither
            // translated nor dispatched.
            if (!CallMsgFilterA(&m, MSGF_DIALOGBOX)) {
                translate(m);
                dispatch(m);
            }
            continue;
        }
        task_mark_started();
        // Without a deadline the clock is not moved from here; the loop waits below for a wake
        // instead.
        if (clock_is_virtual() && deadline != UINT64_MAX) {
            // Let the others finish what they do, then move time on to what
            // falls due next.
            settle(*q, 2000);
            Lock lock(mutex());
            // The other threads may have sent or posted something here while they settled. That
            // must be handled before time moves on.
            if (queue_has_work(*q, clock_now())) continue;
            // With a deadline of 500 and the next timer due at 120, the clock goes to 120 and the
            // loop runs again. Timers of all queues count, so that none is jumped over.
            std::uint64_t next = std::min(next_timer_due_all(), deadline);
            lock.unlock();
            if (next > clock_now()) clock_set(next);
            continue;
        }
        Lock lock(mutex());
        // This check and the start of the wait are under one lock, so no wake can slip in between
        // them.
        if (queue_has_work(*q, clock_now()) || q->wakes != seen) continue;
        idle_wait(lock, *q, std::min(next_timer_due(*q), deadline));
    }
}

}  // namespace win
