// tbdemo: a 16-bit program that shows a tool bar of every kind of button
// (push buttons, a disabled one, one held pressed, check buttons checked,
// unchecked and disabled, a group of three, an indeterminate one and a
// hidden one between separators), so that a person can click it on the
// display and a picture shows every face. The frame's title names the
// last click; its client area lists what the bar told it, newest last.
// View > Other Colours switches the system's button colours, to show the
// images follow them.
#include "gdi.h"
#include "kernel16.h"
#include "toolbar.h"
#include "winsys.h"

#include <string>
#include <vector>

SK_MODULE_BITS(16)

namespace {

using sk::TBBUTTON;

constexpr WORD kBarId = 1;
constexpr WORD kBitmap = 1;
constexpr int kImages = 12;
constexpr WORD kOtherColours = 200;

constexpr std::uint8_t kOn = sk::TBSTATE_ENABLED;
const TBBUTTON kButtons[] = {
    {0, 101, kOn, sk::TBSTYLE_BUTTON},                                   // New
    {1, 102, kOn, sk::TBSTYLE_BUTTON},                                   // Open
    {2, 103, 0, sk::TBSTYLE_BUTTON},                                     // Save, disabled
    {0, 0, 0, sk::TBSTYLE_SEP},
    {3, 104, kOn | sk::TBSTATE_PRESSED, sk::TBSTYLE_BUTTON},             // Print, held pressed
    {0, 0, 0, sk::TBSTYLE_SEP},
    {4, 105, kOn | sk::TBSTATE_CHECKED, sk::TBSTYLE_CHECK},              // Bold, checked
    {5, 106, kOn, sk::TBSTYLE_CHECK},                                    // Italic
    {6, 107, sk::TBSTATE_CHECKED, sk::TBSTYLE_CHECK},                    // Underline, checked and disabled
    {0, 0, 0, sk::TBSTYLE_SEP},
    {7, 108, kOn | sk::TBSTATE_CHECKED, sk::TBSTYLE_CHECKGROUP},         // Left
    {8, 109, kOn, sk::TBSTYLE_CHECKGROUP},                               // Centre
    {9, 110, kOn, sk::TBSTYLE_CHECKGROUP},                               // Right
    {0, 0, 0, sk::TBSTYLE_SEP},
    {10, 111, kOn | sk::TBSTATE_INDETERMINATE, sk::TBSTYLE_CHECK},       // Colours, indeterminate
    {0, 112, kOn | sk::TBSTATE_HIDDEN, sk::TBSTYLE_BUTTON},              // never shown
    {11, 113, kOn, sk::TBSTYLE_BUTTON},                                  // Help
};

const char* name_of(WORD command) {
    static const char* const names[] = {"New",  "Open",   "Save",  "Print",   "Bold",   "Italic", "Underline",
                                        "Left", "Centre", "Right", "Colours", "Hidden", "Help"};
    return command >= 101 && command <= 113 ? names[command - 101] : "?";
}

using CreateToolbar = HWND (*)(HWND, DWORD, WORD, int, HINSTANCE, WORD, const TBBUTTON*, int);

HINSTANCE g_instance = 0;
CreateToolbar g_create = nullptr;
HWND g_bar = 0;
std::vector<std::string> g_heard;
bool g_other_colours = false;

void hear(HWND hwnd, const std::string& line) {
    g_heard.push_back(line);
    if (g_heard.size() > 6) g_heard.erase(g_heard.begin());
    RECT below{0, 27, 10000, 10000};
    InvalidateRect(hwnd, &below, TRUE);
}

// Two schemes of the button colours: Windows' standard one and a teal one.
void switch_colours(HWND hwnd) {
    static const int which[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT};
    static const COLORREF standard[] = {RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255), RGB(0, 0, 0)};
    static const COLORREF teal[] = {RGB(0, 128, 128), RGB(0, 0, 128), RGB(0, 255, 255), RGB(255, 255, 255)};
    g_other_colours = !g_other_colours;
    SetSysColors(4, which, g_other_colours ? teal : standard);
    CheckMenuItem(GetMenu(hwnd), kOtherColours, g_other_colours ? MF_CHECKED : MF_UNCHECKED);
}

void on_command(HWND hwnd, WPARAM wp, LPARAM lp) {
    // 16-bit packing: the bar's notifications carry its id, then the
    // command and the code; a click is the plain command.
    WORD code = HIWORD(static_cast<DWORD>(lp));
    WORD command = LOWORD(static_cast<DWORD>(lp));
    if (wp == kBarId && code == sk::TBNOTIFY_PRESS) return hear(hwnd, std::string("pressed ") + name_of(command));
    if (wp == kBarId && code == sk::TBNOTIFY_RELEASE) return hear(hwnd, std::string("released ") + name_of(command));
    if (wp == kOtherColours) return switch_colours(hwnd);
    if (lp == 0 && wp >= 101 && wp <= 113) {
        std::string what = name_of(static_cast<WORD>(wp));
        if (SendMessageA(g_bar, sk::TB_ISBUTTONCHECKED, wp, 0) > 0) what += " (checked)";
        SetWindowTextA(hwnd, ("Tool bar demo - " + what).c_str());
        hear(hwnd, "clicked " + what);
    }
}

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        g_bar = g_create(hwnd, WS_VISIBLE | WS_BORDER, kBarId, kImages, g_instance, kBitmap, kButtons,
                         static_cast<int>(sizeof kButtons / sizeof kButtons[0]));
        return g_bar ? 0 : -1;
    case WM_SIZE: MoveWindow(g_bar, 0, 0, LOWORD(static_cast<DWORD>(lp)), 27, TRUE); return 0;
    case WM_COMMAND: on_command(hwnd, wp, lp); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        SetBkMode(dc, TRANSPARENT);
        int y = 34;
        for (const std::string& line : g_heard) {
            TextOutA(dc, 8, y, line.c_str(), static_cast<int>(line.size()));
            y += 16;
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace

extern "C" int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    g_instance = instance;
    HINSTANCE tdtb = LoadLibrary("TDTB.DLL");
    if (tdtb < HINSTANCE_ERROR) return 1;
    g_create = reinterpret_cast<CreateToolbar>(GetProcAddress(tdtb, "CREATETOOLBAR"));
    if (!g_create) return 1;
    if (!previous) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DemoProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.hbrBackground = COLOR_WINDOW + 1;
        wc.lpszMenuName = "TbDemoMenu";
        wc.lpszClassName = "TbDemo";
        if (!RegisterClassA(&wc)) return 1;
    }
    HWND hwnd = CreateWindowA("TbDemo", "Tool bar demo", WS_OVERLAPPEDWINDOW, 40, 40, 440, 180, 0, 0, instance,
                              nullptr);
    if (!hwnd) return 2;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, 0, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    FreeLibrary(tdtb);
    return static_cast<int>(msg.wParam);
}
