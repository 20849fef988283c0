/*
 * Keeps the message hooks of all threads in one list, oldest first, and runs them for the window
 * manager. An event calls only the newest hook of its kind for the current thread; that procedure
 * decides whether older ones run, by calling CallNextHookEx or DefHookProc. The list is guarded by
 * the window manager's mutex, and procedures are looked up under it but called after it is
 * released.
 */
#include "hooks.h"

#include "last_error.h"
#include "task.h"
#include "task_internal.h"
#include "thread.h"
#include "window.h"
#include "wm_calls.h"
#include "wm_state.h"

#include <vector>

namespace win::wm {
namespace {

// Hook handles 0x8000, 0x8002, ...
constexpr HHOOK kFirstHook = 0x8000;

struct Hook {
    HHOOK handle = 0;
    int kind = 0;
    HOOKPROC proc = nullptr;
    DWORD thread = 0;
    bool old_style = false;
};

std::vector<Hook>& hooks() {
    static auto* h = new std::vector<Hook>();
    return *h;
}
HHOOK g_next = kFirstHook;

// The hooks of a kind for the calling thread, newest first (lock held).
std::vector<Hook> chain(int kind) {
    std::vector<Hook> out;
    DWORD tid = GetCurrentThreadId();
    auto& hs = hooks();
    for (size_t i = hs.size(); i-- > 0;)
        if (hs[i].kind == kind && hs[i].thread == tid) out.push_back(hs[i]);
    return out;
}

LRESULT call_chain(int kind, int code, WPARAM wp, LPARAM lp) {
    std::vector<Hook> c;
    {
        // The lock ends with this block, so the procedure can set or remove hooks and use windows
        // without holding up other threads.
        Lock lock(mutex());
        c = chain(kind);
    }
    if (c.empty()) return 0;
    return c.front().proc(code, wp, lp);
}

// Accepts a thread id, a 16-bit task handle, or 0 for the calling thread. A value that is no task,
// or a task without a thread id, is taken as a thread id as it stands.
DWORD thread_of(DWORD thread_or_task) {
    if (thread_or_task == 0) return GetCurrentThreadId();
    if (IsTask(static_cast<HTASK>(thread_or_task))) {
        DWORD tid = task_info(static_cast<HTASK>(thread_or_task)).thread_id;
        if (tid) return tid;
    }
    return thread_or_task;
}

}  // namespace

LRESULT call_cbt(int code, WPARAM wp, LPARAM lp) { return call_chain(WH_CBT, code, wp, lp); }

bool keyboard_hook_drops(const MSG& msg, bool remove) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_SYSKEYDOWN &&
        msg.message != WM_SYSKEYUP)
        return false;
    // The hook is told whether the message is being removed or only looked at; any result but 0
    // drops the key.
    return call_chain(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, msg.wParam, msg.lParam) != 0;
}

void call_getmessage_hook(MSG& msg, bool remove) {
    // The hook gets the address of the message itself, so changes it makes reach the caller.
    call_chain(WH_GETMESSAGE, HC_ACTION, remove ? 1 : 0, reinterpret_cast<LPARAM>(&msg));
}

}  // namespace win::wm

using namespace win::wm;

HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE, DWORD thread) {
    if (!proc || kind < WH_MSGFILTER || kind > WH_MOUSE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    DWORD tid = thread_of(thread);
    Lock lock(mutex());
    Hook h;
    h.handle = g_next;
    // Handles are even and run from 0x8000 to 0x8FFE, then start over.
    g_next = g_next >= 0x8FFE ? kFirstHook : g_next + 2;
    h.kind = kind;
    h.proc = proc;
    h.thread = tid;
    hooks().push_back(h);
    return h.handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
    Lock lock(mutex());
    auto& hs = hooks();
    for (size_t i = 0; i < hs.size(); ++i)
        if (hs[i].handle == hook) {
            hs.erase(hs.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wp, LPARAM lp) {
    HOOKPROC next = nullptr;
    {
        Lock lock(mutex());
        auto& hs = hooks();
        // Finds the given hook first, then goes on towards older entries for the nearest one of
        // the same kind and thread. A handle that is not in the list, such as one already removed,
        // ends the chain with 0.
        for (size_t i = hs.size(); i-- > 0;) {
            if (hs[i].handle != hook) continue;
            for (size_t j = i; j-- > 0;)
                if (hs[j].kind == hs[i].kind && hs[j].thread == hs[i].thread) {
                    next = hs[j].proc;
                    break;
                }
            break;
        }
    }
    return next ? next(code, wp, lp) : 0;
}

HOOKPROC SetWindowsHookA(int kind, HOOKPROC proc) {
    HOOKPROC previous = nullptr;
    {
        Lock lock(mutex());
        // Must be read before the new hook is added, or the new one would be found as its own
        // predecessor.
        auto c = chain(kind);
        if (!c.empty()) previous = c.front().proc;
    }
    HHOOK h = SetWindowsHookExA(kind, proc, 0, 0);
    if (!h) return nullptr;
    Lock lock(mutex());
    for (auto& hk : hooks())
        if (hk.handle == h) hk.old_style = true;
    // The caller keeps this and hands it to DefHookProc; a first hook gets
    // a procedure that ends the chain.
    return previous ? previous : [](int, WPARAM, LPARAM) -> LRESULT { return 0; };
}

BOOL UnhookWindowsHook(int kind, HOOKPROC proc) {
    Lock lock(mutex());
    DWORD tid = GetCurrentThreadId();
    auto& hs = hooks();
    // Searches from the newest, so a procedure set twice loses its latest entry first.
    for (size_t i = hs.size(); i-- > 0;)
        if (hs[i].kind == kind && hs[i].proc == proc && hs[i].thread == tid) {
            hs.erase(hs.begin() + static_cast<std::ptrdiff_t>(i));
            return TRUE;
        }
    return FALSE;
}

LRESULT DefHookProc(int code, WPARAM wp, LPARAM lp, HOOKPROC* next) {
    // Takes the address of the caller's saved procedure, and gives 0 when either the address or
    // the procedure is null.
    return next && *next ? (*next)(code, wp, lp) : 0;
}

BOOL CallMsgFilterA(MSG* msg, int code) {
    return call_chain(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

void win::remove_thread_hooks(DWORD tid) {
    Lock lock(mutex());
    auto& hs = hooks();
    // Goes backwards, since erasing shifts only the later entries, which have been checked
    // already.
    for (size_t i = hs.size(); i-- > 0;)
        if (hs[i].thread == tid) hs.erase(hs.begin() + static_cast<std::ptrdiff_t>(i));
    // Runs while the lock taken above is still held, so hooks and timers of the thread go in one
    // step.
    kill_thread_timers_locked(tid);
}
