// Test helper: a window class whose procedure writes down every message it
// gets as "name:MESSAGE", so that tests compare the order of messages.
#pragma once

#include "winsys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace wmtest {

inline std::string message_name(UINT m) {
    // The names drop WM_, and the two WINDOWPOS messages lose WINDOW as well, so expected texts
    // say POSCHANGING and POSCHANGED.
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "CREATE"}, {WM_DESTROY, "DESTROY"}, {WM_MOVE, "MOVE"}, {WM_SIZE, "SIZE"},
        {WM_ACTIVATE, "ACTIVATE"}, {WM_SETFOCUS, "SETFOCUS"}, {WM_KILLFOCUS, "KILLFOCUS"}, {WM_ENABLE, "ENABLE"},
        {WM_SETTEXT, "SETTEXT"}, {WM_GETTEXT, "GETTEXT"}, {WM_PAINT, "PAINT"}, {WM_CLOSE, "CLOSE"},
        {WM_ERASEBKGND, "ERASEBKGND"}, {WM_SHOWWINDOW, "SHOWWINDOW"}, {WM_ACTIVATEAPP, "ACTIVATEAPP"},
        {WM_SETCURSOR, "SETCURSOR"}, {WM_MOUSEACTIVATE, "MOUSEACTIVATE"}, {WM_GETMINMAXINFO, "GETMINMAXINFO"},
        {WM_WINDOWPOSCHANGING, "POSCHANGING"}, {WM_WINDOWPOSCHANGED, "POSCHANGED"}, {WM_NCCREATE, "NCCREATE"},
        {WM_NCDESTROY, "NCDESTROY"}, {WM_NCCALCSIZE, "NCCALCSIZE"}, {WM_NCHITTEST, "NCHITTEST"},
        {WM_NCPAINT, "NCPAINT"}, {WM_NCACTIVATE, "NCACTIVATE"}, {WM_KEYDOWN, "KEYDOWN"}, {WM_KEYUP, "KEYUP"},
        {WM_CHAR, "CHAR"}, {WM_SYSKEYDOWN, "SYSKEYDOWN"}, {WM_SYSKEYUP, "SYSKEYUP"}, {WM_SYSCHAR, "SYSCHAR"},
        {WM_COMMAND, "COMMAND"}, {WM_SYSCOMMAND, "SYSCOMMAND"}, {WM_TIMER, "TIMER"}, {WM_INITMENU, "INITMENU"},
        {WM_INITMENUPOPUP, "INITMENUPOPUP"}, {WM_MENUSELECT, "MENUSELECT"}, {WM_MOUSEMOVE, "MOUSEMOVE"},
        {WM_LBUTTONDOWN, "LBUTTONDOWN"}, {WM_LBUTTONUP, "LBUTTONUP"}, {WM_LBUTTONDBLCLK, "LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "RBUTTONDOWN"}, {WM_RBUTTONUP, "RBUTTONUP"}, {WM_PARENTNOTIFY, "PARENTNOTIFY"},
        {WM_ENTERMENULOOP, "ENTERMENULOOP"}, {WM_EXITMENULOOP, "EXITMENULOOP"}, {WM_USER, "USER"},
        {WM_USER + 1, "USER+1"}, {WM_USER + 2, "USER+2"}, {WM_QUIT, "QUIT"}};
    auto it = names.find(m);
    return it != names.end() ? it->second : "0x" + std::to_string(m);
}

struct Log {
    std::vector<std::string> lines;
    // Messages that the log leaves out (noise a test does not look at).
    std::vector<UINT> ignored{WM_SETCURSOR, WM_NCHITTEST, WM_GETTEXT, WM_MOUSEACTIVATE, WM_NCPAINT, WM_ERASEBKGND};
    // Each line ends in a newline, the last one included, so an expected text must end in one too.
    // An empty log gives an empty string.
    std::string text() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
    // Leaves `ignored` as it is, so a change a test makes to that list lasts until it is changed
    // back.
    void clear() { lines.clear(); }
};

// One log serves the whole test program, so the lines of different windows come out interleaved in
// the order they were received.
inline Log& log() {
    static Log l;
    return l;
}

// What a window answers: per window, by message (else DefWindowProc).
inline std::map<std::pair<HWND, UINT>, LRESULT>& answers() {
    static std::map<std::pair<HWND, UINT>, LRESULT> a;
    return a;
}

// Logs first and answers afterwards, so a message is written down even when it is refused or has a
// prepared answer. Ignored messages are left out of the log but answered in the same way.
inline LRESULT CALLBACK logging_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    std::string name = win::window_text(hwnd);
    auto& l = log();
    if (std::find(l.ignored.begin(), l.ignored.end(), msg) == l.ignored.end())
        l.lines.push_back((name.empty() ? std::string("?") : name) + ":" + message_name(msg));
    if (msg == WM_NCCREATE) {
        // This replaces the line pushed just above, which would carry "?" as the title is not
        // stored yet. WM_NCCREATE must therefore stay out of `ignored`, or the wrong line would be
        // overwritten.
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        // The name is known before DefWindowProc sets it, for the log.
        if (cs && cs->lpszName) l.lines.back() = std::string(cs->lpszName) + ":NCCREATE";
        if (cs && cs->lpszName && std::string(cs->lpszName) == "refuse-nc") return FALSE;
    }
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        // -1 is the answer to WM_CREATE that makes CreateWindow fail.
        if (cs && cs->lpszName && std::string(cs->lpszName) == "refuse") return -1;
    }
    auto it = answers().find({hwnd, msg});
    // A prepared answer takes the place of DefWindowProcA altogether, so the default handling of
    // that message does not happen.
    if (it != answers().end()) return it->second;
    return DefWindowProcA(hwnd, msg, wp, lp);
}

inline void register_logging_class(const char* name = "LogWin", UINT style = 0, HBRUSH brush = 0, int extra = 0) {
    WNDCLASSA wc{};
    wc.style = style;
    wc.lpfnWndProc = logging_proc;
    wc.lpszClassName = name;
    wc.hbrBackground = brush;
    wc.cbWndExtra = extra;
    // The result is not looked at: when the name is already taken, the existing class stays with
    // its old style, brush and extra bytes. The fixture unregisters just "LogWin", so a class
    // under another name outlives its test.
    RegisterClassA(&wc);
}

// Takes and dispatches every message that is ready now.
inline int pump() {
    MSG m;
    int n = 0;
    // Runs until nothing is ready, so messages posted by the handlers it calls are taken and
    // counted as well.
    while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

// Fresh state for a test: windows of the thread gone, logs empty.
struct Fixture : ::testing::Test {
    void SetUp() override {
        win::clock_use_virtual();
        log().clear();
        answers().clear();
        win::journal_clear();
    }
    void TearDown() override {
        EnumWindows([](HWND h, LPARAM) {
            // EnumWindows also reports windows of other threads, and DestroyWindow works just for
            // the thread that made the window.
            if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) DestroyWindow(h);
            return TRUE;
        }, 0);
        pump();
        // A class cannot be unregistered while it has windows, so this has to follow their
        // destruction. The log is cleared after it, because the destruction itself was logged.
        UnregisterClassA("LogWin", 0);
        log().clear();
        win::clock_use_real();
    }
};

}  // namespace wmtest
