// win16 PROGRAM [ARGS...]: runs a 16-bit program of the suite as the first
// task of a new PC session (this process) and ends when the last task
// ends, with the first task's exit code. SK_UI_SCRIPT names a UI driver
// script to run against the session's windows (ui_driver.h).
#include "task.h"
#include "ui_driver.h"
#include "window.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: win16 PROGRAM [ARGS...]\n");
        return 2;
    }
    std::string line;
    for (int i = 2; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        std::string a = argv[i];
        // Windows programs split their command line themselves; an argument
        // with a blank is quoted so that it stays one.
        if (a.find_first_of(" \t") != std::string::npos) a = "\"" + a + "\"";
        line += a;
    }
    HTASK task = 0;
    HINSTANCE h = win::start_task(argv[1], line, SW_SHOWNORMAL, &task);
    if (h < 32) {
        std::fprintf(stderr, "win16: cannot start %s (error %u)\n", argv[1], h);
        return 1;
    }
    win::ui_start_from_environment();
    int code = 0;
    win::wait_task(task, INFINITE, &code);
    win::wait_all_tasks();
    return win::ui_finish() ? code : 70;
}
