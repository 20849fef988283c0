// Threads behind kernel handles: a thread handle is signalled when the
// thread's function returns, and keeps its exit code for GetExitCodeThread.
#pragma once

#include "process.h"
#include "win_types.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

constexpr DWORD CREATE_SUSPENDED = 0x4;

// Flags other than 0 are refused (ERROR_INVALID_PARAMETER): nothing in the
// suite starts a thread suspended.
HANDLE CreateThread(SECURITY_ATTRIBUTES* attributes, DWORD stack_size, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD thread_id);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD code);
DWORD GetCurrentThreadId();
// A 16-bit task gives up the Win16 lock while it sleeps; in virtual time
// (clock.h) the clock moves on by `ms` instead.
void Sleep(DWORD ms);
