/*
 * Implements counting semaphores as handle objects. A waiter sleeps until the count is above zero
 * and takes one; a release adds to the count and wakes the waiters. The class keeps the count
 * within 0 and the maximum under its mutex, while the public calls check arguments and set error
 * codes.
 */
#include "sync.h"

#include "handles.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

class Semaphore : public win::HandleObject {
public:
    Semaphore(LONG initial, LONG maximum) : count_(initial), max_(maximum) {}

    DWORD wait(DWORD ms) override {
        std::unique_lock lock(mutex_);
        auto ready = [this] { return count_ > 0; };
        if (ms == INFINITE) cv_.wait(lock, ready);
        else if (!cv_.wait_for(lock, std::chrono::milliseconds(ms), ready)) return WAIT_TIMEOUT;
        --count_;
        return WAIT_OBJECT_0;
    }

    bool release(LONG n, LONG* previous) {
        std::lock_guard lock(mutex_);
        // Comparing with the room left avoids overflow in count_ + n; at count 1 of 3, up to 2
        // fit.
        if (n <= 0 || n > max_ - count_) return false;
        if (previous) *previous = count_;
        count_ += n;
        // Wakes all, since n may serve several waiters; each rechecks the count.
        cv_.notify_all();
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    LONG count_;
    LONG max_;
};

}  // namespace

HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES*, LONG initial, LONG maximum, LPCSTR) {
    if (maximum < 1 || initial < 0 || initial > maximum) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return win::handle_add(std::make_shared<Semaphore>(initial, maximum));
}

BOOL ReleaseSemaphore(HANDLE h, LONG release, LPLONG previous) {
    auto s = win::handle_get_as<Semaphore>(h);
    if (!s) return FALSE;
    if (release <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!s->release(release, previous)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}
