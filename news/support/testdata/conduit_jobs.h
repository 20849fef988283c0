// Test support: a test's code run as a 16-bit task, as the wrapper's
// callers run. The task module "conduittask" (conduit_task.cpp) runs the
// job it is started for; the jobs live in this small shared library, one
// board for the test program and the task module.
#pragma once

#include "win_types.h"

#include <functional>

namespace conduit_test {

using Job = std::function<void()>;

// Starts `job` as a new 16-bit task; returns its handle once it runs, 0
// when no task could be started.
HTASK start_job(Job job);
// Waits until the task of a job has ended. A job that does not end within
// `ms` ends the test program: the job still uses the test's variables.
void finish_job(HTASK task, DWORD ms = 60000);
// start_job and finish_job; false when no task could be started.
bool run_job(Job job, DWORD ms = 60000);

// Inside a job: waits until `done` holds, at most `ms` of real time,
// letting the other tasks run meanwhile; whether it came to hold.
bool job_wait_until(const std::function<bool()>& done, int ms = 10000);

// For the task module: runs the job numbered `id`.
int run_registered(int id);

}  // namespace conduit_test
