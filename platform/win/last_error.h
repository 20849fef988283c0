// The calling thread's last-error value, as every failing Win32 call leaves it.
#pragma once

#include "win_types.h"

DWORD GetLastError();
void SetLastError(DWORD error);
