/*
 * Keeps the table of tasks and the lock that lets one 16-bit task run at a time. start_task loads
 * a program, enters it in the table and starts a thread for run_task, which calls WinMain under
 * the Win16 lock, cleans up and records the exit code. Waiters sleep on the table's condition
 * variable, which is notified when a task starts or ends. A thread-local names each thread's task,
 * and the Win16 calls do nothing unless it is a 16-bit one. A thread must not block on the table
 * while it holds the Win16 lock.
 */
#include "task.h"

#include "journal.h"
#include "last_error.h"
#include "modules.h"
#include "task_internal.h"
#include "thread.h"
#include "wm_state.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace win {
namespace {

using WinMainProc = int (*)(HINSTANCE, HINSTANCE, LPSTR, int);

// Task handles 0x3000, 0x3002, ...: small even numbers within 16 bits.
constexpr HTASK kFirstTask = 0x3000;
// Handles go up in twos, so the last slot, 0x7FF, has the handle 0x3FFE.
constexpr size_t kMaxTasks = 0x800;

// Held by shared pointers, so a waiter can still read the result after the table has dropped the
// task. The mutex of the table guards the changes of started, ended and exit_code that waiters
// look for.
struct Task {
    HTASK handle = 0;
    TaskInfo info;
    bool started = false;
    bool ended = false;
    int exit_code = 0;
};

struct Tasks {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::shared_ptr<Task>> slots;
    // Where the search for a free slot begins, so that a handle just freed is not handed out again
    // at once.
    size_t next = 0;
    std::vector<void (*)(HTASK)> exit_callbacks;
    // Tasks that ended, by handle, until the handle is handed out again,
    // so that their exit codes can still be asked for.
    std::map<HTASK, std::shared_ptr<Task>> ended;
};

Tasks& tasks() {
    static auto* t = new Tasks();
    return *t;
}

// The Win16 lock: FIFO, so that Yield lets every waiting task run first.
struct Win16Lock {
    std::mutex mutex;
    std::condition_variable cv;
    DWORD owner = 0;
    int depth = 0;
    // A waiter draws its number from next_ticket and goes in when serving has reached it and the
    // lock has no owner.
    std::uint64_t next_ticket = 0;
    std::uint64_t serving = 0;
};

Win16Lock& win16_lock() {
    static auto* l = new Win16Lock();
    return *l;
}

// The task of this thread; a 32-bit thread's is made when first asked for
// and goes with the thread.
struct ThreadTask {
    std::shared_ptr<Task> task;
    // Only 32-bit tasks are taken out here; run_task has already cleared the slot of a 16-bit one.
    ~ThreadTask() {
        if (task && !task->info.win16) {
            auto& t = tasks();
            std::lock_guard lock(t.mutex);
            task->ended = true;
            for (auto& s : t.slots)
                if (s == task) s.reset();
            t.cv.notify_all();
        }
        // The main thread's thread-locals go before the exit handlers run,
        // and a DLL's process detach at exit asks on this thread for its
        // task (WinSock's clean-up does): it finds none, not a freed one.
        task.reset();
    }
};
thread_local ThreadTask t_task;

// Takes the first free slot from next onwards, wrapping round, or adds one at the end. With three
// slots and next at 3, the search starts at slot 0; if all are taken, slot 3 is added and gives
// 0x3006. Returns 0 when the table is full.
HTASK add_task(const std::shared_ptr<Task>& task) {
    auto& t = tasks();
    std::lock_guard lock(t.mutex);
    size_t n = t.slots.size();
    size_t slot = n;
    for (size_t k = 0; k < n; ++k) {
        size_t i = (t.next + k) % n;
        if (!t.slots[i]) {
            slot = i;
            break;
        }
    }
    if (slot == n) {
        if (n >= kMaxTasks) return 0;
        t.slots.emplace_back();
    }
    t.slots[slot] = task;
    t.next = slot + 1;
    task->handle = kFirstTask + static_cast<HTASK>(slot) * 2;
    // The handle now means the new task, so the exit code of its last holder can no longer be
    // asked for.
    t.ended.erase(task->handle);
    task->info.task = task->handle;
    return task->handle;
}

// The inverse of the handle sum in add_task: 0x3004 is slot 2, and odd or lower values are no
// task. With or_ended, a task that has finished is found too.
std::shared_ptr<Task> find_task(HTASK h, bool or_ended = false) {
    if (h < kFirstTask || (h - kFirstTask) % 2) return nullptr;
    size_t i = (h - kFirstTask) / 2;
    auto& t = tasks();
    std::lock_guard lock(t.mutex);
    if (i < t.slots.size() && t.slots[i]) return t.slots[i];
    if (or_ended)
        if (auto it = t.ended.find(h); it != t.ended.end()) return it->second;
    return nullptr;
}

void run_task(std::shared_ptr<Task> task, WinMainProc winmain) {
    // This must come before win16_acquire, which does nothing on a thread without a 16-bit task.
    t_task.task = task;
    task->info.thread_id = GetCurrentThreadId();
    win16_acquire(1);
    // WinMain gets a writable copy, so a program that edits its command line leaves the recorded
    // one alone.
    std::string line = task->info.command_line;
    int code = winmain(task->info.instance, task->info.previous, line.data(), task->info.show);
    // What the task leaves behind goes before its module does.
    destroy_thread_windows(task->info.thread_id);
    remove_thread_hooks(task->info.thread_id);
    std::vector<void (*)(HTASK)> callbacks;
    {
        std::lock_guard lock(tasks().mutex);
        // The callbacks are copied and run without the mutex, since one that asked the table about
        // its task would otherwise lock up. The task is still in the table and still holds the
        // Win16 lock while they run.
        callbacks = tasks().exit_callbacks;
    }
    for (auto cb : callbacks) cb(task->handle);
    unregister_module_classes(task->info.instance);
    journal_add("task end " + task->info.module + " code=" + std::to_string(code));
    FreeLibrary(task->info.instance);
    win16_release();
    auto& t = tasks();
    // The exit code, the ended flag and the emptied slot change under one lock, so whoever
    // wait_task wakes sees them together.
    std::lock_guard lock(t.mutex);
    task->exit_code = code;
    task->ended = true;
    task->started = true;
    for (auto& s : t.slots)
        if (s == task) s.reset();
    t.ended[task->handle] = task;
    t.cv.notify_all();
}

// C:\GAMES\News.EXE becomes news.
std::string module_stem(const std::string& name) {
    std::string s = name;
    size_t slash = s.find_last_of("\\/:");
    if (slash != std::string::npos) s = s.substr(slash + 1);
    size_t dot = s.find_last_of('.');
    if (dot != std::string::npos) s = s.substr(0, dot);
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Gives up the lock however deeply it is nested and returns that depth for win16_acquire to
// restore. Returns 0 if this thread does not hold it, and taking it back with 0 does nothing.
int win16_release() {
    if (!t_task.task || !t_task.task->info.win16) return 0;
    auto& l = win16_lock();
    std::lock_guard lock(l.mutex);
    if (l.owner != GetCurrentThreadId()) return 0;
    int depth = l.depth;
    l.owner = 0;
    l.depth = 0;
    l.cv.notify_all();
    return depth;
}

void win16_acquire(int count) {
    if (count <= 0 || !t_task.task || !t_task.task->info.win16) return;
    auto& l = win16_lock();
    std::unique_lock lock(l.mutex);
    DWORD me = GetCurrentThreadId();
    // The owner only nests deeper; drawing a ticket here would make it wait for itself.
    if (l.owner == me) {
        l.depth += count;
        return;
    }
    std::uint64_t ticket = l.next_ticket++;
    l.cv.wait(lock, [&] { return l.owner == 0 && l.serving == ticket; });
    l.owner = me;
    l.depth = count;
    ++l.serving;
    l.cv.notify_all();
}

HTASK current_task16() { return t_task.task && t_task.task->info.win16 ? t_task.task->handle : 0; }

void task_mark_started() {
    auto& task = t_task.task;
    // Once the thread runs, only the thread itself sets its task's flag, so this early check needs
    // no lock.
    if (!task || task->started) return;
    std::lock_guard lock(tasks().mutex);
    task->started = true;
    tasks().cv.notify_all();
}

HINSTANCE start_task(const std::string& module, const std::string& command_line, int show, HTASK* out) {
    if (out) *out = 0;
    HINSTANCE previous = 0;
    HINSTANCE instance = load_program_module(module, &previous);
    if (instance < HINSTANCE_ERROR) return instance;
    auto winmain = reinterpret_cast<WinMainProc>(GetProcAddress(instance, "WinMain"));
    if (!winmain) {
        FreeLibrary(instance);
        return ERROR_BAD_FORMAT;
    }
    auto task = std::make_shared<Task>();
    task->info.win16 = true;
    task->info.instance = instance;
    task->info.previous = previous;
    task->info.module = module_stem(module);
    task->info.command_line = command_line;
    task->info.show = show;
    HTASK h = add_task(task);
    if (!h) {
        FreeLibrary(instance);
        return 0;
    }
    journal_add("task start " + task->info.module + " \"" + command_line + "\"");
    try {
        // Creating a thread can throw; the slot and the module are then given back, as run_task
        // will not do it.
        std::thread(run_task, task, winmain).detach();
    } catch (...) {
        std::lock_guard lock(tasks().mutex);
        for (auto& s : tasks().slots)
            if (s == task) s.reset();
        FreeLibrary(instance);
        return 0;
    }
    {
        // The new task needs the Win16 lock before it can reach WinMain, so a 16-bit caller that
        // kept it would wait for ever. Declared before the table's lock, this object is destroyed
        // after it, so the Win16 lock is not awaited with the table locked.
        Win16Unlocked unlocked;
        auto& t = tasks();
        std::unique_lock lock(t.mutex);
        t.cv.wait(lock, [&] { return task->started || task->ended; });
    }
    if (out) *out = h;
    return instance;
}

// Also answers for a task that has already ended, until its handle is reused. An unknown handle
// gives false, as a timeout does, and exit_code is then left as it was.
bool wait_task(HTASK h, DWORD ms, int* exit_code) {
    auto task = find_task(h, true);
    if (!task) return false;
    Win16Unlocked unlocked;
    auto& t = tasks();
    std::unique_lock lock(t.mutex);
    auto done = [&] { return task->ended; };
    if (ms == INFINITE) t.cv.wait(lock, done);
    else if (!t.cv.wait_for(lock, std::chrono::milliseconds(ms), done)) return false;
    if (exit_code) *exit_code = task->exit_code;
    return true;
}

// Tasks of 32-bit threads are not waited for, as they last as long as their threads.
void wait_all_tasks() {
    Win16Unlocked unlocked;
    auto& t = tasks();
    std::unique_lock lock(t.mutex);
    t.cv.wait(lock, [&] {
        return std::none_of(t.slots.begin(), t.slots.end(),
                            [](const std::shared_ptr<Task>& s) { return s && s->info.win16; });
    });
}

unsigned running_tasks16() {
    auto& t = tasks();
    std::lock_guard lock(t.mutex);
    return static_cast<unsigned>(std::count_if(t.slots.begin(), t.slots.end(),
                                               [](const std::shared_ptr<Task>& s) { return s && s->info.win16; }));
}

TaskInfo task_info(HTASK h) {
    auto task = find_task(h);
    return task ? task->info : TaskInfo{};
}

void on_task_exit(void (*callback)(HTASK)) {
    std::lock_guard lock(tasks().mutex);
    tasks().exit_callbacks.push_back(callback);
}

}  // namespace win

HTASK GetCurrentTask() {
    using namespace win;
    if (t_task.task) return t_task.task->handle;
    auto task = std::make_shared<Task>();
    task->info.thread_id = GetCurrentThreadId();
    task->started = true;
    if (!add_task(task)) return 0;
    // Kept only once the task has a slot; with a full table the caller gets 0 and the next call
    // tries again.
    t_task.task = task;
    return task->handle;
}

BOOL IsTask(HTASK h) { return win::find_task(h) != nullptr; }

// Taking the lock back draws a new ticket, behind those of the tasks already waiting, so they go
// first.
void Yield() {
    int held = win::win16_release();
    if (held) win::win16_acquire(held);
}

void DirectedYield(HTASK) { Yield(); }

UINT GetNumTasks() {
    auto& t = win::tasks();
    std::lock_guard lock(t.mutex);
    return static_cast<UINT>(std::count_if(t.slots.begin(), t.slots.end(), [](auto& s) { return s != nullptr; }));
}
