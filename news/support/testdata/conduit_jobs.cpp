/*
 * Runs closures as 16-bit tasks by parking each one in a map under a fresh number and passing that
 * number as the command line of a new task. The task hands the number to run_registered, which
 * takes the closure out and calls it there. g_mutex guards the map and the counter, and is not
 * held while a task starts or a job runs.
 */
#include "conduit_jobs.h"

#include "task.h"
#include "thread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace conduit_test {
namespace {

std::mutex g_mutex;
std::map<int, Job> g_jobs;
int g_next = 1;

}  // namespace

HTASK start_job(Job job) {
    int id;
    {
        std::lock_guard lock(g_mutex);
        id = g_next++;
        g_jobs[id] = std::move(job);
    }
    HTASK task = 0;
    if (win::start_task("conduittask", std::to_string(id), 1, &task) < 32) task = 0;
    if (!task) {
        std::lock_guard lock(g_mutex);
        g_jobs.erase(id);
    }
    return task;
}

void finish_job(HTASK task, DWORD ms) {
    int code = 0;
    if (win::wait_task(task, ms, &code)) return;
    std::fprintf(stderr, "a job's task did not end within %u ms\n", static_cast<unsigned>(ms));
    std::abort();
}

bool run_job(Job job, DWORD ms) {
    HTASK task = start_job(std::move(job));
    if (!task) return false;
    finish_job(task, ms);
    return true;
}

bool job_wait_until(const std::function<bool()>& done, int ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Sleep(2);  // gives up the Win16 lock meanwhile
    }
    return true;
}

int run_registered(int id) {
    Job job;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_jobs.find(id);
        if (it == g_jobs.end()) return 1;
        // Taking the job out under the lock lets a number run at most once, and calling it after
        // the lock is released lets a job start further jobs without deadlock.
        job = std::move(it->second);
        g_jobs.erase(it);
    }
    job();
    return 0;
}

}  // namespace conduit_test
