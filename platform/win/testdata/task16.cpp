// A 16-bit test program: the first instance registers its class; every
// instance makes a window titled with its command line and runs its loop.
// Messages it answers: WM_USER+3 counts the shared counter slowly by
// wParam; WM_USER+4 answers its instance and previous instance; WM_CLOSE
// ends it with the exit code 7.
#include "win16mod.h"

#include "module_bits.h"

#include "queue.h"
#include "task.h"
#include "window.h"

SK_MODULE_BITS(16)

namespace {

HINSTANCE g_instance = 0, g_previous = 0;

LRESULT CALLBACK TaskProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_USER + 3: Win16CountSlowly(static_cast<int>(wp)); return 0;
    case WM_USER + 4: return MAKELONG(static_cast<WORD>(g_instance), static_cast<WORD>(g_previous));
    case WM_DESTROY: PostQuitMessage(7); return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace

extern "C" int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR cmdline, int show) {
    g_instance = instance;
    g_previous = previous;
    if (!previous) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = TaskProc;
        wc.hInstance = instance;
        wc.lpszClassName = "Task16Class";
        if (!RegisterClassA(&wc)) return 1;
    }
    HWND hwnd = CreateWindowA("Task16Class", cmdline, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, instance, nullptr);
    if (!hwnd) return 2;
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessageA(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return static_cast<int>(msg.wParam);
}
