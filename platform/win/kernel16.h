// The KERNEL side of 16-bit Windows in one include, for the suite's 16-bit
// modules: memory, files, profiles, modules, strings, wsprintf, pointer
// checks and version information, under their 16-bit names.
#pragma once

#include "ansi_case.h"
#include "bad_pointers.h"
#include "collation.h"
#include "debug.h"
#include "drives16.h"
#include "error_mode.h"
#include "global_memory.h"
#include "lfile.h"
#include "local_memory.h"
#include "modules.h"
#include "open_file.h"
#include "program_start.h"
#include "profiles.h"
#include "string_table.h"
#include "temp_file.h"
#include "version_info.h"
#include "wsprintf.h"

inline int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size) {
    return LoadStringA(module, id, buffer, size);
}
inline void OutputDebugString(LPCSTR text) { OutputDebugStringA(text); }
