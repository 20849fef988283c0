// Tasks. A 16-bit program of the suite runs as a task; every 16-bit task
// of one PC session lives in one Linux process (as 16-bit Windows shares
// one address space), one thread per task, so that a DLL's data is shared
// by every task that loads it.
//
// 16-bit code is cooperative: one process-wide Win16 lock is held by the
// running 16-bit task and given up only while it waits (GetMessage and
// WaitMessage with nothing to do, a PeekMessage that finds nothing and
// yields, Yield, the waits of modal loops and of blocking calls, Sleep,
// and a SendMessage to another task). So the libraries that 16-bit
// programs share may keep their lists without locks. 32-bit threads are
// preemptive and never take the lock.
//
// A task handle (HTASK) is a small integer. A 32-bit thread that asks for
// its task gets one too (marked 32-bit), so that per-task bookkeeping of
// shared libraries (WinSock's start-up counts) works for it as well.
#pragma once

#include "win_types.h"

#include <string>

HTASK GetCurrentTask();
BOOL IsTask(HTASK task);
// Lets every other ready 16-bit task run before the caller goes on.
void Yield();
void DirectedYield(HTASK task);
// The number of tasks running (16-bit programs and 32-bit threads that
// asked for a task).
UINT GetNumTasks();

namespace win {

struct TaskInfo {
    HTASK task = 0;
    bool win16 = false;
    HINSTANCE instance = 0;       // the program module (0 for a 32-bit thread)
    HINSTANCE previous = 0;       // another running instance of the module
    DWORD thread_id = 0;
    std::string module;           // lower-case module name: "news"
    std::string command_line;
    int show = 0;
};

// Starts the program module `<module>.so` (found in the library folders as
// LoadLibrary finds DLLs; a path or an extension is ignored) as a new
// 16-bit task: loads it, makes the task's thread and calls its exported
//   extern "C" int WinMain(HINSTANCE, HINSTANCE previous, LPSTR cmdline, int show)
// under the Win16 lock. Returns once the task has run its start-up (it has
// first waited for a message) or ended, with the task's instance handle,
// or an error below 32: 2 the module is missing, 11 it cannot be loaded or
// has no WinMain, 0 no task could be made. When `task` is given it gets
// the new task's handle. A 16-bit caller gives up the Win16 lock meanwhile.
HINSTANCE start_task(const std::string& module, const std::string& command_line, int show,
                     HTASK* task = nullptr);

// Waits until the task ends (ms: INFINITE or a limit) and gives its exit
// code (WinMain's result); false when it is still running.
bool wait_task(HTASK task, DWORD ms, int* exit_code);
// Waits until no 16-bit task runs any more.
void wait_all_tasks();
// How many 16-bit tasks run.
unsigned running_tasks16();

TaskInfo task_info(HTASK task);
// The calling thread's task, when it is a 16-bit one (else 0).
HTASK current_task16();

// The Win16 lock, for the waits of other stand-ins (blocking socket calls):
// release it around a wait, then take it back with the count returned.
// Both do nothing on a thread that is not a 16-bit task.
int win16_release();
void win16_acquire(int count);

// RAII form of the two above.
class Win16Unlocked {
public:
    Win16Unlocked() : count_(win16_release()) {}
    ~Win16Unlocked() { win16_acquire(count_); }
    Win16Unlocked(const Win16Unlocked&) = delete;
    Win16Unlocked& operator=(const Win16Unlocked&) = delete;

private:
    int count_;
};

// Called when a task is about to end, after WinMain returned (other
// stand-ins free what the task left behind: sockets, memory).
void on_task_exit(void (*callback)(HTASK task));

}  // namespace win
