// DeleteFile of Win32 over the stand-in's DOS paths.
#pragma once

#include "win_types.h"

// Nonzero when the file was deleted; else FALSE with ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED (also for a directory).
BOOL DeleteFileA(LPCSTR name);
