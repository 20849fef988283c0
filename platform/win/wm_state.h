// Internal: the tables of the window manager. One mutex guards them all;
// it is never held while a window procedure, hook or callback runs, so
// code that calls out looks its window up again afterwards (the window may
// be gone).
#pragma once

#include "messages.h"
#include "region.h"
#include "timer.h"
#include "window.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace win::wm {

using Lock = std::unique_lock<std::mutex>;
std::mutex& mutex();

struct Queue;

// A message sent from another thread (or a piece of work for the owner's
// thread), in the 32-bit packing.
struct SentMessage {
    HWND hwnd = 0;
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
    std::function<LRESULT()> work;
    LRESULT result = 0;
    bool done = false;
    bool replied = false;
    std::shared_ptr<Queue> sender;  // null: nobody waits (SendNotifyMessage)
};

struct Queue {
    DWORD thread_id = 0;
    HTASK task = 0;
    bool win16 = false;
    bool alive = true;
    std::condition_variable cv;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::deque<MSG> posted;
    size_t limit = 10000;
    std::deque<MSG> input;
    bool quit = false;
    int quit_code = 0;
    int waiting = 0;  // > 0 while its thread waits with nothing to do
    bool woken = false;  // told to look again and not yet looking: the next wait returns at once
    std::uint64_t wakes = 0;  // how often it was told to look again
    std::atomic<int> busy{0};  // > 0 while its thread runs a window procedure
    // Its thread took a message and has not yet handed it to a window
    // procedure: it is about to run, so not idle, though neither waiting
    // nor busy (a loaded machine can hold it there for a while).
    std::atomic<bool> holding{false};
    std::vector<std::shared_ptr<SentMessage>> serving;
    BYTE keys[256] = {};  // key state as of the messages taken
    DWORD msg_time = 0;
    POINT msg_pos{0, 0};
};

struct Class {
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int cls_extra = 0;
    int wnd_extra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HICON icon_small = 0;
    HCURSOR cursor = 0;
    HBRUSH brush = 0;
    std::string menu_name;  // "#12" for a number
    bool global = false;    // CS_GLOBALCLASS or a system class
    bool system = false;
    std::vector<BYTE> extra;
    int windows = 0;
};

struct Window {
    HWND hwnd = 0;
    std::shared_ptr<Class> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    HWND parent = 0;  // the desktop for top-level windows
    HWND owner = 0;
    std::vector<HWND> children;  // z-order, topmost first
    UINT_PTR id = 0;             // child: control id; top-level: its menu
    HINSTANCE instance = 0;
    RECT rect{};    // window rectangle, parent's client coordinates
    RECT client{};  // client rectangle, same coordinates
    std::string text;
    std::vector<BYTE> extra;
    LONG_PTR user_data = 0;
    Region update;  // client coordinates
    bool erase = false;
    bool nc_dirty = false;
    // The state WM_NCACTIVATE last gave the caption: a child's caption (an
    // MDI child's) shows active by it, as a top-level one by activation.
    bool caption_active = false;
    std::shared_ptr<Queue> queue;
    HTASK task = 0;
    int show_state = 0;  // SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED
    RECT normal_rect{};
    bool destroying = false;
    bool created = false;  // WM_NCCREATE answered
    HMENU sysmenu = 0;
    std::vector<std::pair<std::string, HANDLE>> props;
    std::string template_name;
    bool redraw = true;
    SIZE sent_size{-1, -1};  // the client size of the last WM_SIZE
    POINT sent_origin{-100000, -100000};
};

struct Timer {
    HWND hwnd = 0;
    UINT_PTR id = 0;
    UINT period = 0;
    std::uint64_t due = 0;
    TIMERPROC proc = nullptr;
    std::shared_ptr<Queue> queue;
    std::uint64_t fired = 0;  // WM_TIMERs taken
};

struct State {
    std::vector<std::unique_ptr<Window>> windows;  // by slot
    size_t next_slot = 1;
    std::vector<std::shared_ptr<Class>> classes;
    ATOM next_atom = 0xC000;
    std::vector<std::shared_ptr<Queue>> queues;
    std::vector<Timer> timers;
    UINT_PTR next_timer_id = 1;
    std::vector<WNDPROC> procs;  // GWL_WNDPROC ids
    HWND focus = 0;
    HWND active = 0;
    HWND capture = 0;
    BYTE async_keys[256] = {};
    POINT cursor{0, 0};
    HCURSOR cursor_shape = 0;
    int cursor_show = 0;
    std::uint64_t activity = 0;  // bumps when any queue gains work
    std::condition_variable idle_cv;
};

State& state();

// Handles.
constexpr HWND kDesktop = 0x4000;
Window* get(HWND hwnd);           // null when not a live window (desktop included)
Window* get_or_desktop(HWND hwnd);
HWND add_window(std::unique_ptr<Window> w);
void remove_window(HWND hwnd);
bool is_ancestor(HWND ancestor, HWND hwnd);
HWND top_level_of(HWND hwnd);
bool visible_on_screen(const Window& w);  // it and all its ancestors visible
POINT client_origin_on_screen(const Window& w);

// Queues.
std::shared_ptr<Queue> current_queue();  // made on first use
Queue* queue_if_any();                   // the thread's queue, or null
std::shared_ptr<Queue> queue_of_thread(DWORD thread_id);
void notify(Queue& q);  // wakes its thread; counts activity
bool queue_has_work(const Queue& q, std::uint64_t now);
// Takes the next message of the queue in priority order (sent messages are
// served first); the lock is held on entry and exit.
bool peek(Lock& lock, Queue& q, MSG& out, HWND filter, UINT first, UINT last, UINT flags);
// Waits for the queue's thread to have something to do, giving up the
// Win16 lock meanwhile; `until_ms` is a clock time (UINT64_MAX: none).
void idle_wait(Lock& lock, Queue& q, std::uint64_t until_ms);
// Dispatches and translates in the 32-bit packing (modal loops).
LRESULT dispatch(const MSG& msg);
void translate(const MSG& msg);
std::uint64_t next_timer_due_all();
// Time of the earliest due of every timer and, in virtual time, moves the
// clock after the other queues settle: for modal waits.
void settle(Queue& self, DWORD ms);

// Window procedures as 32-bit ids (GWL_WNDPROC).
LONG proc_id(WNDPROC proc);
WNDPROC proc_from_value(LONG_PTR value);

// Classes.
std::shared_ptr<Class> find_class(const std::string& name, HINSTANCE instance);
void register_system_classes();

// Timers of the queue: a due one becomes a WM_TIMER (taken: rescheduled).
bool take_timer(Queue& q, HWND filter, MSG& out, bool remove, std::uint64_t now);
std::uint64_t next_timer_due(const Queue& q);  // UINT64_MAX: none
void kill_window_timers(HWND hwnd);
void kill_queue_timers(const Queue& q);
void kill_thread_timers_locked(DWORD thread_id);
bool valid_timer_proc(TIMERPROC proc);

// Painting: a window of the queue to paint (parents first), or 0.
HWND window_to_paint(const Queue& q, HWND filter);
void invalidate_locked(Window& w, const RECT* client_rect, bool erase, bool children);

// Calls out (the lock must not be held).
LRESULT call_proc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // 32-bit packing
bool post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);      // 32-bit packing
// Serves the messages other threads sent to the queue (the lock is held on
// entry and exit, released around each procedure).
void serve_sent(Lock& lock, Queue& q);

}  // namespace win::wm
