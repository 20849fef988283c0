/*
 * Maps handle numbers to shared objects through one table guarded by a mutex. A handle is its slot
 * index times 4 plus 0x1000, so looking it up is plain arithmetic. The lock covers only the table:
 * waiting and closing work on a shared pointer taken out of it, with the lock released.
 */
#include "handles.h"

#include <mutex>
#include <vector>

namespace win {
namespace {

// Handles start at 0x1000 so that they never meet module handles (which are
// below it) and stay within 16 bits.
constexpr HANDLE kFirstHandle = 0x1000;
constexpr HANDLE kStep = 4;
// (0x10000 - 0x1000) / 4 = 15360 handles, the last being 0xFFFC.
constexpr size_t kMaxHandles = (0x10000 - kFirstHandle) / kStep;

std::mutex g_mutex;
std::vector<std::shared_ptr<HandleObject>>& table() {
    static auto* t = new std::vector<std::shared_ptr<HandleObject>>();
    return *t;
}

bool index_of(HANDLE h, size_t& index) {
    // 0x1008 gives index 2, while 0x1006 lies between two handles and is refused.
    if (h < kFirstHandle || (h - kFirstHandle) % kStep != 0) return false;
    index = (h - kFirstHandle) / kStep;
    return index < table().size();
}

}  // namespace

DWORD HandleObject::wait(DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

HANDLE handle_add(std::shared_ptr<HandleObject> object) {
    std::lock_guard lock(g_mutex);
    auto& t = table();
    // The lowest emptied slot is used again, so a closed handle's number may later name another
    // object.
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i]) {
            t[i] = std::move(object);
            return kFirstHandle + static_cast<HANDLE>(i) * kStep;
        }
    }
    if (t.size() >= kMaxHandles) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    t.push_back(std::move(object));
    return kFirstHandle + static_cast<HANDLE>(t.size() - 1) * kStep;
}

std::shared_ptr<HandleObject> handle_get(HANDLE h) {
    std::lock_guard lock(g_mutex);
    size_t i = 0;
    if (!index_of(h, i)) return nullptr;
    return table()[i];
}

}  // namespace win

BOOL CloseHandle(HANDLE h) {
    std::shared_ptr<win::HandleObject> object;
    {
        std::lock_guard lock(win::g_mutex);
        size_t i = 0;
        if (!win::index_of(h, i) || !win::table()[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Taken out under the lock but closed after it: the mutex is not recursive, so an on_close
        // that used handles would otherwise deadlock.
        object = std::move(win::table()[i]);
        win::table()[i].reset();
    }
    // The object itself goes when its last holder (a waiter) lets go.
    return object->on_close();
}

DWORD WaitForSingleObject(HANDLE h, DWORD ms) {
    // Holding the pointer keeps the object alive through the wait, even if another thread closes
    // the handle.
    auto object = win::handle_get(h);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return object->wait(ms);
}
