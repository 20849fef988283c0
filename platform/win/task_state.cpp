// What the KERNEL side keeps per task, wired to the task table: the DOS
// current drive and directories of each task, and the clean-up at a task's
// end (its files closed, its memory freed, its error mode and directories
// forgotten).
#include "dos_drives.h"
#include "error_mode.h"
#include "global_memory.h"
#include "lfile.h"
#include "task.h"

namespace {

unsigned long task_key() { return win::current_task16(); }

void task_ended(HTASK task) {
    win::close_task_files(task);
    win::free_task_blocks(task);
    win::forget_error_mode(task);
    dos::forget_context(task);
}

const bool kInstalled = [] {
    dos::set_context_key(task_key);
    win::on_task_exit(task_ended);
    return true;
}();

}  // namespace
