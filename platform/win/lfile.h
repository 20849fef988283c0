// The 16-bit file calls (_lopen, _lcreat, _lread, _lwrite, _llseek,
// _lclose, _hread, _hwrite) over the DOS stand-in's drives and paths. Files
// are numbered as DOS numbers a task's files, from 5 up to the task's
// handle count (20 until SetHandleCount raises it, at most 255). Each task
// has its own files and count (threads that are no 16-bit task share one
// table); a task's files are closed when it ends.
//
// Share modes hold between every program of the machine: a file opened
// OF_SHARE_EXCLUSIVE or OF_SHARE_DENY_READ cannot be opened again, one
// opened OF_SHARE_DENY_WRITE cannot be opened for writing; an open that
// meets such a holder fails with a sharing violation (DOS error 32).
#pragma once

#include "win16_types.h"

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;

// Returns HFILE_ERROR when the file cannot be opened.
HFILE _lopen(LPCSTR path, int mode);
// Creates or truncates the file and opens it for reading and writing;
// attribute 1 makes it read-only for later opens.
HFILE _lcreat(LPCSTR path, int attribute);
// The bytes read or written, HFILE_ERROR as a UINT on failure. A write of
// 0 bytes cuts or extends the file to the current position.
UINT _lread(HFILE file, LPVOID buffer, UINT bytes);
UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes);
long _hread(HFILE file, LPVOID buffer, long bytes);
long _hwrite(HFILE file, LPCSTR buffer, long bytes);
// The new position from the start, HFILE_ERROR on failure; origin 0 the
// start, 1 the position, 2 the end.
LONG _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE file);

// Raises (or lowers, never below the files open) the number of file
// handles; returns the number now in force.
UINT SetHandleCount(UINT count);

#include <string>

namespace win {
// Opens a host path with an _lopen style (create: truncate or make it);
// 0 and the handle, or a DOS error.
[[nodiscard]] int lfile_open(const std::string& host, UINT style, bool create, HFILE& file);
// Files open through these calls in the caller's table (tests check that
// nothing leaks).
int lfile_open_count();
// Closes what a task left open (at its end).
void close_task_files(HTASK task);
}  // namespace win
