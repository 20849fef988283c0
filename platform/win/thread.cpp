/*
 * Runs a detached host thread for each successful CreateThread call and reports its end through a
 * kernel handle. The handle table and the running thread share the Thread object, so closing the
 * handle early doesn't take it from the thread that still has to call finish. What finish sets is
 * read by wait and GetExitCodeThread under the same mutex. It is never reset, so a finished thread
 * stays signalled for later waits.
 */
#include "thread.h"

#include "clock.h"
#include "handles.h"
#include "task.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

class Thread : public win::HandleObject {
public:
    DWORD wait(DWORD ms) override {
        std::unique_lock lock(mutex_);
        auto ready = [this] { return done_; };
        // INFINITE is 0xFFFFFFFF, which as a number of milliseconds would end after about 49 days,
        // so it gets a wait without a limit.
        if (ms == INFINITE) cv_.wait(lock, ready);
        else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), ready)) return WAIT_TIMEOUT;
        return WAIT_OBJECT_0;
    }
    void finish(DWORD code) {
        std::lock_guard lock(mutex_);
        done_ = true;
        code_ = code;
        cv_.notify_all();
    }
    DWORD code() {
        std::lock_guard lock(mutex_);
        return done_ ? code_ : STILL_ACTIVE;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    DWORD code_ = 0;
};

}  // namespace

HANDLE CreateThread(SECURITY_ATTRIBUTES*, DWORD, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD thread_id) {
    if (!start || flags != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto t = std::make_shared<Thread>();
    // The handle comes before the thread, so a failure to get one leaves no thread running.
    HANDLE h = win::handle_add(t);
    if (!h) return 0;
    std::promise<DWORD> started;
    std::future<DWORD> tid = started.get_future();
    try {
        std::thread([t, start, parameter, started = std::move(started)]() mutable {
            started.set_value(GetCurrentThreadId());
            t->finish(start(parameter));
        }).detach();
    } catch (...) {
        CloseHandle(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // Waits until the new thread has told its id, which it has to ask for itself.
    DWORD id = tid.get();
    if (thread_id) *thread_id = id;
    return h;
}

BOOL GetExitCodeThread(HANDLE h, LPDWORD code) {
    auto t = win::handle_get_as<Thread>(h);
    if (!t || !code) return FALSE;
    *code = t->code();
    return TRUE;
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }

void Sleep(DWORD ms) {
    // A sleeping 16-bit task lets the others run; in virtual time the
    // sleep is the time that passes.
    win::Win16Unlocked unlocked;
    if (win::clock_is_virtual()) {
        win::clock_set(win::clock_now() + ms);
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
