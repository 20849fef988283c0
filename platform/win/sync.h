// Semaphores: counting semaphores behind kernel handles, waited on with
// WaitForSingleObject (handles.h) and closed with CloseHandle. Names are
// not shared between processes: every semaphore is private to its process.
#pragma once

#include "process.h"
#include "win_types.h"

// 0 with ERROR_INVALID_PARAMETER when maximum < 1 or initial lies outside
// [0, maximum].
HANDLE CreateSemaphoreA(SECURITY_ATTRIBUTES* attributes, LONG initial, LONG maximum, LPCSTR name);
// FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum
// (the count is then unchanged).
BOOL ReleaseSemaphore(HANDLE semaphore, LONG release, LPLONG previous);
