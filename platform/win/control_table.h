// Internal: the state of each window of one kind of control (or of each
// dialog), found by its handle. A state is made when the window is made and
// dropped at WM_NCDESTROY; only the window's own thread touches it, so the
// table's lock guards the table alone.
#pragma once

#include "win_types.h"

#include <map>
#include <memory>
#include <mutex>

namespace win {

template <typename T>
class ControlTable {
public:
    T* make(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto& slot = items_[hwnd];
        slot = std::make_unique<T>();
        return slot.get();
    }
    T* get(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = items_.find(hwnd);
        return it == items_.end() ? nullptr : it->second.get();
    }
    void drop(HWND hwnd) {
        std::unique_ptr<T> gone;
        std::lock_guard lock(mutex_);
        auto it = items_.find(hwnd);
        if (it == items_.end()) return;
        gone = std::move(it->second);
        items_.erase(it);
    }

private:
    std::mutex mutex_;
    std::map<HWND, std::unique_ptr<T>> items_;
};

}  // namespace win
