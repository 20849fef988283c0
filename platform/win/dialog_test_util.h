// Test helper for the dialog manager: a window whose procedure runs a
// piece of work when told (so that a modal dialog opens inside the loop
// the UI driver pumps), and a log of the WM_COMMANDs a dialog got.
#pragma once

#include "dialog.h"
#include "ui_driver.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace dlgtest {

constexpr UINT kRun = WM_USER + 77;

inline std::function<void()>& pending_work() {
    static std::function<void()> w;
    return w;
}

inline LRESULT CALLBACK runner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kRun) {
        auto w = std::move(pending_work());
        pending_work() = nullptr;
        if (w) w();
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// A visible top-level window of its own class ("DlgTestMain").
inline HWND make_main_window(const char* title = "main") {
    WNDCLASSA wc{};
    wc.lpfnWndProc = runner_proc;
    wc.lpszClassName = "DlgTestMain";
    wc.hbrBackground = COLOR_BTNFACE + 1;
    RegisterClassA(&wc);
    HWND h = CreateWindowA("DlgTestMain", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0, 0, 0, nullptr);
    return h;
}

// Runs `work` from `window`'s procedure while the UI driver runs `script`.
inline win::UiResult run_with_script(HWND window, std::function<void()> work, const std::string& script) {
    pending_work() = std::move(work);
    PostMessageA(window, kRun, 0, 0);
    return win::ui_run(script);
}

// A script line that keeps a picture of the window for a person to look
// at, when SK_DIALOG_SHOTS names a folder; else nothing.
inline std::string shot_line(const std::string& selector, const std::string& name) {
    const char* dir = std::getenv("SK_DIALOG_SHOTS");
    if (!dir || !*dir) return "";
    return "shot " + selector + " " + std::string(dir) + "/" + name + "\n";
}

// Commands a dialog procedure saw, as "id:code".
inline std::vector<std::string>& commands() {
    static std::vector<std::string> c;
    return c;
}

inline void note_command(WPARAM wp) {
    commands().push_back(std::to_string(LOWORD(wp)) + ":" + std::to_string(HIWORD(wp)));
}

}  // namespace dlgtest
