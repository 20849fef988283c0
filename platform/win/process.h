// CreateProcess: a program started with an argument vector (posix_spawn,
// never a shell), found as Windows finds it, behind a process handle that
// is signalled when the program ends.
//
// The command line is split the Windows way (the first token is the
// program; quotes group, backslashes escape quotes). A program named without
// a path is looked for in the program's own directory, the current
// directory, the machine's system and Windows directories, the PATH, then
// SK_BIN_PATH (a colon list) or the build's program folder. "SKHELPER.EXE"
// (".exe" is added to a name without extension) finds a file of that name or
// the Linux program "skhelper", either without regard to case. A name with
// a path is looked for there only; a path into the system directory
// (C:\WINDOWS\SYSTEM, where the suite's programs are installed) that names
// no file there finds the build's program of that name.
// DETACHED_PROCESS starts the program in a session of its own, its standard
// streams on /dev/null.
#pragma once

#include "win_types.h"

struct SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
};

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};

struct PROCESS_INFORMATION {
    HANDLE hProcess;  // signalled when the program ends
    HANDLE hThread;   // the program's first thread: ends with it
    DWORD dwProcessId;
    DWORD dwThreadId;
};

constexpr DWORD DEBUG_PROCESS = 0x1;
constexpr DWORD DETACHED_PROCESS = 0x8;
constexpr DWORD CREATE_NEW_CONSOLE = 0x10;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x200;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;

// `environment` is a block of "NAME=value" texts, each ended by a NUL, the
// block ended by another; null inherits this process's environment.
// `directory` is a DOS or host path; null keeps the current directory.
// FALSE with ERROR_FILE_NOT_FOUND when no program is found.
BOOL CreateProcessA(LPCSTR application, LPSTR command_line, SECURITY_ATTRIBUTES* process_attributes,
                    SECURITY_ATTRIBUTES* thread_attributes, BOOL inherit_handles, DWORD flags,
                    LPVOID environment, LPCSTR directory, STARTUPINFOA* startup,
                    PROCESS_INFORMATION* information);
// STILL_ACTIVE while the program runs; its exit status afterwards (128 +
// the signal number when a signal ended it).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD code);
DWORD GetCurrentProcessId();

#include <string>
#include <string_view>
#include <vector>

namespace win {
// The arguments of a command line, split as the Windows C run-time does.
std::vector<std::string> split_command_line(std::string_view line);
// The host file that CreateProcess would run for `program`; empty when none.
std::string find_program(std::string_view program);
}  // namespace win
