// The window manager's tables: windows by handle, the queues of threads.
#include "wm_state.h"

#include "clock.h"
#include "last_error.h"
#include "machine.h"
#include "task.h"
#include "task_internal.h"
#include "thread.h"

namespace win::wm {
namespace {

// Handles 0x4000 (the desktop), 0x4002, ... 0x7FFE: even numbers within 16 bits,
// clear of module handles (below 0x1000) and kernel handles (0x1000 on,
// multiples of 4 that meet these only by chance of number, not of table).
constexpr size_t kMaxWindows = 0x2000;

// Slot 0 gives the desktop's 0x4000, slot 3 gives 0x4006 and the last slot, 0x1FFF, gives 0x7FFE.
HWND handle_of(size_t slot) { return static_cast<HWND>(kDesktop + slot * 2); }

// Undoes handle_of, refusing odd numbers and those out of range. It does not tell whether the slot
// exists yet or holds a window; callers check that themselves.
bool slot_of(HWND h, size_t& slot) {
    if (h < kDesktop || h >= kDesktop + kMaxWindows * 2 || (h - kDesktop) % 2) return false;
    slot = (h - kDesktop) / 2;
    return true;
}

// Takes the mutex itself, so the clock must not be changed by a thread that holds it. Unlike
// notify(), it leaves `woken` and the activity count alone.
void wake_all_on_clock() {
    Lock lock(mutex());
    for (auto& q : state().queues) q->cv.notify_all();
    state().idle_cv.notify_all();
}

}  // namespace

// Allocated and never freed, so code that runs while the program exits can still lock it.
std::mutex& mutex() {
    static auto* m = new std::mutex();
    return *m;
}

// Built once, on first use, with the desktop in slot 0. It takes no lock itself, so it may be
// called with the mutex held.
State& state() {
    static State* s = [] {
        auto* st = new State();
        auto desktop = std::make_unique<Window>();
        desktop->hwnd = kDesktop;
        LONG w = static_cast<LONG>(machine::setting_number("screen.width", 640));
        LONG h = static_cast<LONG>(machine::setting_number("screen.height", 480));
        // Width and height fall back separately: a setting of 100 by 600 gives 640 by 600.
        if (w < 320 || w > 4096) w = 640;
        if (h < 200 || h > 4096) h = 480;
        desktop->rect = desktop->client = RECT{0, 0, w, h};
        desktop->style = WS_VISIBLE;
        st->windows.push_back(std::move(desktop));
        clock_on_change(wake_all_on_clock);
        return st;
    }();
    return *s;
}

Window* get_or_desktop(HWND h) {
    size_t slot = 0;
    auto& s = state();
    if (!slot_of(h, slot) || slot >= s.windows.size()) return nullptr;
    return s.windows[slot].get();
}

// Top-level windows have the desktop as parent, so answering null for it is what ends the walks up
// the tree below. The pointer is good just while the mutex is held.
Window* get(HWND h) {
    if (h == kDesktop) return nullptr;
    return get_or_desktop(h);
}

HWND add_window(std::unique_ptr<Window> w) {
    auto& s = state();
    // New slots first, then round the table from the last one handed out,
    // so that a destroyed window's handle comes back as late as possible.
    size_t n = s.windows.size();
    // The table grows to 0x2000 slots including the desktop, which leaves 8191 for windows. They
    // are held by pointer, so growing the table does not move a Window.
    if (n < kMaxWindows) {
        w->hwnd = handle_of(n);
        s.windows.push_back(std::move(w));
        return handle_of(n);
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        // Slot 0 is left out of the round: with n = 8192 and next_slot = 8192, (8191 + 0) % 8191
        // is 0, which gives slot 1.
        size_t slot = 1 + (s.next_slot - 1 + k) % (n - 1);
        if (!s.windows[slot]) {
            w->hwnd = handle_of(slot);
            s.windows[slot] = std::move(w);
            s.next_slot = slot + 1;
            return handle_of(slot);
        }
    }
    SetLastError(ERROR_NO_SYSTEM_RESOURCES);
    return 0;
}

void remove_window(HWND h) {
    size_t slot = 0;
    auto& s = state();
    if (!slot_of(h, slot) || slot == 0 || slot >= s.windows.size()) return;
    // The slot is emptied, not erased, because the handles of later windows are computed from
    // their positions.
    s.windows[slot].reset();
}

// Follows parents, not owners, and a window is not its own ancestor. The parent is compared before
// it is looked up, so the desktop counts as an ancestor too.
bool is_ancestor(HWND ancestor, HWND h) {
    Window* w = get(h);
    while (w) {
        if (w->parent == ancestor) return true;
        w = get(w->parent);
    }
    return false;
}

HWND top_level_of(HWND h) {
    Window* w = get(h);
    while (w && (w->style & WS_CHILD) && get(w->parent)) w = get(w->parent);
    return w ? w->hwnd : 0;
}

// A chain that breaks before reaching the desktop counts as not visible, and so does the desktop
// itself, which has no parent.
bool visible_on_screen(const Window& w) {
    const Window* p = &w;
    while (p) {
        if (!(p->style & WS_VISIBLE)) return false;
        if (p->parent == kDesktop) return true;
        p = get(p->parent);
    }
    return false;
}

// Each client rectangle is in its parent's client coordinates, so the origins add up: a child
// client at (5, 6) in a parent client at (14, 43) gives (19, 49).
POINT client_origin_on_screen(const Window& w) {
    POINT p{w.client.left, w.client.top};
    const Window* a = get(w.parent);
    while (a) {
        p.x += a->client.left;
        p.y += a->client.top;
        a = get(a->parent);
    }
    return p;
}

std::shared_ptr<Queue> queue_of_thread(DWORD tid) {
    for (auto& q : state().queues)
        if (q->alive && q->thread_id == tid) return q;
    return nullptr;
}

namespace {

// Ends a thread's queue with the thread: its windows and timers go, and
// whoever waits on a message sent to it gets 0.
struct QueueOwner {
    std::shared_ptr<Queue> queue;
    ~QueueOwner();
};

thread_local QueueOwner t_owner;

}  // namespace


QueueOwner::~QueueOwner() {
    if (!queue) return;
    // This comes before the lock because destroying windows runs window procedures, and the mutex
    // must not be held while they run.
    win::destroy_thread_windows(queue->thread_id);
    Lock lock(mutex());
    queue->alive = false;
    for (auto& sm : queue->sent) {
        // Marked done under the lock and before the wake-up, so a waiting sender finds it
        // finished; `result` keeps its initial 0.
        sm->done = true;
        if (sm->sender) sm->sender->cv.notify_all();
    }
    queue->sent.clear();
    kill_queue_timers(*queue);
    auto& qs = state().queues;
    for (size_t i = 0; i < qs.size(); ++i)
        if (qs[i] == queue) {
            qs.erase(qs.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    state().idle_cv.notify_all();
}

// The first call on a thread locks the mutex, so it must not be made with the lock held. Later
// calls return the stored queue without locking.
std::shared_ptr<Queue> current_queue() {
    if (t_owner.queue) return t_owner.queue;
    HTASK task16 = current_task16();
    HTASK task = GetCurrentTask();
    Lock lock(mutex());
    auto q = std::make_shared<Queue>();
    q->thread_id = GetCurrentThreadId();
    q->task = task;
    q->win16 = task16 != 0;
    long fallback = q->win16 ? 8 : 10000;
    long size = machine::setting_number(q->win16 ? "win.queue16" : "win.queue32", fallback);
    // A setting below 1 becomes 1, so the queue can hold at least one message.
    q->limit = size < 1 ? 1 : static_cast<size_t>(size);
    state().queues.push_back(q);
    t_owner.queue = q;
    return q;
}

Queue* queue_if_any() { return t_owner.queue.get(); }

void notify(Queue& q) {
    // A notification is lost when the thread is not waiting yet; the flag keeps it for the next
    // wait.
    q.woken = true;
    ++q.wakes;
    q.cv.notify_all();
    ++state().activity;
    state().idle_cv.notify_all();
}

// An id is 0xFFFF0000 plus the index, so the third procedure gets 0xFFFF0002. The same procedure
// gets the same id again, and entries are not removed, so ids stay good. 0 means a null procedure
// or a full table.
LONG proc_id(WNDPROC proc) {
    if (!proc) return 0;
    auto& procs = state().procs;
    for (size_t i = 0; i < procs.size(); ++i)
        if (procs[i] == proc) return static_cast<LONG>(0xFFFF0000u | static_cast<DWORD>(i));
    if (procs.size() >= 0xFFFF) return 0;
    procs.push_back(proc);
    return static_cast<LONG>(0xFFFF0000u | static_cast<DWORD>(procs.size() - 1));
}

WNDPROC proc_from_value(LONG_PTR value) {
    // A procedure id, as a LONG or widened from one; anything else is a
    // pointer.
    auto v = static_cast<std::uint64_t>(value);
    std::uint64_t high = v >> 32;
    DWORD low = static_cast<DWORD>(v);
    // Widening a signed LONG fills the high half with ones, an unsigned one with zeros; both are
    // taken. 0xFFFFFFFFFFFF0002 thus finds entry 2, and an index not handed out gives null.
    if ((high == 0 || high == 0xFFFFFFFFu) && (low & 0xFFFF0000u) == 0xFFFF0000u) {
        size_t i = low & 0xFFFF;
        auto& procs = state().procs;
        return i < procs.size() ? procs[i] : nullptr;
    }
    return reinterpret_cast<WNDPROC>(value);
}

}  // namespace win::wm
