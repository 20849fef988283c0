#include "error_mode.h"

#include "task.h"

#include <map>
#include <mutex>

namespace {

// Each task has its own mode, as Windows keeps it per task.
std::mutex g_mutex;
std::map<HTASK, UINT>& modes() {
    static auto* m = new std::map<HTASK, UINT>();
    return *m;
}

}  // namespace

UINT SetErrorMode(UINT mode) {
    std::lock_guard lock(g_mutex);
    UINT& m = modes()[win::current_task16()];
    UINT before = m;
    m = mode;
    return before;
}

void win::forget_error_mode(HTASK task) {
    std::lock_guard lock(g_mutex);
    modes().erase(task);
}
