// A small 16-bit program that the UI driver's tests drive: a menu, a
// keyboard hook that drops F9 and counts keys, a drag with the mouse
// captured, a message box, a timer, and a child window showing what was
// typed. Its title tells what happened last.
#include "input.h"
#include "hooks.h"
#include "menu.h"
#include "message_box.h"
#include "module_bits.h"
#include "paint.h"
#include "task.h"
#include "queue.h"
#include "timer.h"
#include "window.h"

#include <cstdio>
#include <string>

SK_MODULE_BITS(16)

namespace {

HINSTANCE g_instance = 0;
HHOOK g_hook = 0;
int g_keys = 0;
int g_count = 0;
POINT g_from{0, 0}, g_last{0, 0};
std::string g_typed;

// Bit 31 of lp is clear for a key going down, repeats included, so releases aren't counted. F9 is
// counted before it is dropped, and its release still passes on to the next hook.
LRESULT CALLBACK KeyHook(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && !(static_cast<DWORD>(lp) & 0x80000000u)) {
        ++g_keys;
        if (wp == VK_F1 + 8) return 1;  // F9 never reaches the window
    }
    return CallNextHookEx(g_hook, code, wp, lp);
}

void set_title(HWND hwnd, const std::string& t) { SetWindowTextA(hwnd, t.c_str()); }

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        // A child window has no menu, so that argument carries its id, 5, by which WM_CHAR finds
        // it again.
        CreateWindowA("UiDemoText", "", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20, hwnd, static_cast<HMENU>(5), g_instance,
                      nullptr);
        // No case here takes the WM_TIMERs; they go on to DefWindowProcA.
        SetTimer(hwnd, 1, 100, nullptr);
        return 0;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case 10: {
            int a = MessageBoxA(hwnd, "Open what?", "UiDemo", MB_OKCANCEL | MB_ICONQUESTION);
            set_title(hwnd, a == IDOK ? "open OK" : a == IDCANCEL ? "open CANCEL" : "open none");
            return 0;
        }
        case 12: DestroyWindow(hwnd); return 0;
        case 20: set_title(hwnd, "count " + std::to_string(++g_count)); return 0;
        default: return 0;
        }
    case WM_KEYDOWN:
        if (wp == VK_F1 + 8) set_title(hwnd, "F9 seen");  // the hook keeps it away
        return 0;
    case WM_CHAR:
        g_typed += static_cast<char>(wp);
        SetWindowTextA(GetDlgItem(hwnd, 5), g_typed.c_str());
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        // g_last starts at the same point, so a click without a move reports a drag of no length
        // rather than the end of an earlier one.
        g_from = g_last = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd) g_last = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        return 0;
    case WM_LBUTTONUP:
        // A release counts only while this window holds the capture. The end point is the last
        // move's, not the release's: down at 10,20, a move to 50,60 and a release with two keys
        // counted so far give "drag 10,20-50,60 keys 2".
        if (GetCapture() == hwnd) {
            ReleaseCapture();
            char t[64];
            std::snprintf(t, sizeof t, "drag %ld,%ld-%ld,%ld keys %d", static_cast<long>(g_from.x),
                          static_cast<long>(g_from.y), static_cast<long>(g_last.x), static_cast<long>(g_last.y), g_keys);
            set_title(hwnd, t);
        }
        return 0;
    case WM_DESTROY:
        KillTimer(hwnd, 1);
        // The 3 comes back as WM_QUIT's wParam and becomes WinMain's exit code, distinct from the
        // 1 and 2 of a failed start.
        PostQuitMessage(3);
        return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace

extern "C" int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    g_instance = instance;
    if (!previous) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DemoProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.hbrBackground = 5 + 1;  // COLOR_WINDOW + 1
        wc.lpszMenuName = "DemoMenu";
        wc.lpszClassName = "UiDemo";
        if (!RegisterClassA(&wc)) return 1;
        // The filled structure serves the second class too; only the procedure, menu and name
        // change.
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszMenuName = nullptr;
        wc.lpszClassName = "UiDemoText";
        if (!RegisterClassA(&wc)) return 1;
    }
    HWND hwnd = CreateWindowA("UiDemo", "UiDemo", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, 0, 0, instance, nullptr);
    if (!hwnd) return 2;
    g_hook = SetWindowsHookExA(WH_KEYBOARD, KeyHook, instance, static_cast<DWORD>(GetCurrentTask()));
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    HACCEL keys = LoadAcceleratorsA(instance, "DemoKeys");
    MSG msg;
    while (GetMessageA(&msg, 0, 0, 0)) {
        // Accelerators go first: a key they take becomes a command and must not also reach
        // TranslateMessage, which could make a WM_CHAR of it.
        if (TranslateAcceleratorA(hwnd, keys, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    UnhookWindowsHookEx(g_hook);
    return static_cast<int>(msg.wParam);
}
