/*
 * Starts a program by trying it first as a task of this process and then, when no such module is
 * found, as a separate process. WinExec and LoadModule differ in how they get the program, command
 * tail and show state; both then hand these to start. Results are instance handles or small error
 * codes.
 */
#include "program_start.h"

#include "find_executable.h"
#include "handles.h"
#include "process.h"
#include "task.h"

#include <cstring>
#include <string>

namespace {

constexpr HINSTANCE kProcessStarted = 33;  // Windows' answer for a 32-bit program
constexpr int kShowNormal = 1;

bool has_extension(const std::string& name) {
    size_t slash = name.find_last_of("\\/:");
    size_t dot = name.rfind('.');
    // A dot in a folder name does not count: in "C:\A.B\PROG" the last dot comes before the last
    // separator, so ".EXE" is still added.
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

// A 32-bit program, found as CreateProcess finds it.
HINSTANCE start_process(const std::string& program, const std::string& tail) {
    if (win::find_program(program).empty()) return ERROR_FILE_NOT_FOUND;
    // The quotes keep a program path with blanks in one piece when the line is split into
    // arguments.
    std::string line = "\"" + program + "\"" + (tail.empty() ? "" : " " + tail);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return ERROR_FILE_NOT_FOUND;
    // Closing the handles does not end the program; it gives up this side's hold on it, as nobody
    // here waits for it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return kProcessStarted;
}

HINSTANCE start(std::string program, const std::string& tail, int show) {
    if (program.empty()) return ERROR_FILE_NOT_FOUND;
    if (!has_extension(program)) program += ".EXE";
    HINSTANCE h = win::start_task(program, tail, show);
    // Other errors are final: a module that was found but is no program is not tried again as a
    // process.
    if (h != ERROR_FILE_NOT_FOUND) return h;
    return start_process(program, tail);
}

}  // namespace

UINT WinExec(LPCSTR command_line, UINT show) {
    std::string program, tail;
    win::split_program(command_line ? command_line : "", program, tail);
    return start(program, tail, static_cast<int>(show));
}

HINSTANCE LoadModule(LPCSTR module, LPVOID parameters) {
    std::string tail;
    int show = kShowNormal;
    if (auto* p = static_cast<const LOADPARMS*>(parameters)) {
        if (p->lpszCmdLine) {
            // Read as unsigned, so that a length above 127 does not turn negative.
            auto n = static_cast<unsigned char>(p->lpszCmdLine[0]);
            // Stops at the stated length or at a NUL, whichever comes first. "\x03" "abc\r" gives
            // "abc", with the carriage return outside the count.
            tail.assign(p->lpszCmdLine + 1, strnlen(p->lpszCmdLine + 1, n));
            while (!tail.empty() && (tail.back() == '\r' || tail.back() == ' ')) tail.pop_back();
            while (!tail.empty() && tail.front() == ' ') tail.erase(tail.begin());
        }
        // The first word must be at least 2 for the second to be read; otherwise the normal state
        // stands.
        if (p->lpShow && p->lpShow[0] >= 2) show = p->lpShow[1];
    }
    return start(module ? module : "", tail, show);
}
