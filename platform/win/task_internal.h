// Internal: what the queues tell the task table.
#pragma once

#include "win_types.h"

namespace win {

// The calling task has waited for a message for the first time: the start
// of a task that start_task waits for is over.
void task_mark_started();

// Destroys the windows of a thread (window.cpp), at the end of its task or
// of the thread.
void destroy_thread_windows(DWORD thread_id);
// Removes the hooks and timers of a task's thread (hooks.cpp, timer.cpp).
void remove_thread_hooks(DWORD thread_id);
// Unregisters the classes of a module that is being freed.
void unregister_module_classes(HINSTANCE instance);

}  // namespace win
