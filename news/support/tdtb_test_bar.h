// Test helper: TDTB.DLL loaded as a program loads it, a visible frame
// window that writes down the commands it hears, and tool bars on it made
// by CREATETOOLBAR with the tests' bitmap (testdata/tdtb_test.rc: bitmap 5,
// four images).
#pragma once

#include "gdi.h"
#include "tdtb.h"
#include "temp_machine.h"
#include "winsys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tdtb::test {

using sk::TBBUTTON;

inline TBBUTTON push(WORD command, int image, std::uint8_t state = sk::TBSTATE_ENABLED) {
    return TBBUTTON{static_cast<std::int16_t>(image), command, state, sk::TBSTYLE_BUTTON};
}
inline TBBUTTON check(WORD command, int image, std::uint8_t state = sk::TBSTATE_ENABLED) {
    return TBBUTTON{static_cast<std::int16_t>(image), command, state, sk::TBSTYLE_CHECK};
}
inline TBBUTTON group(WORD command, int image, std::uint8_t state = sk::TBSTATE_ENABLED) {
    return TBBUTTON{static_cast<std::int16_t>(image), command, state, sk::TBSTYLE_CHECKGROUP};
}
inline TBBUTTON separator(std::int16_t width = 0) { return TBBUTTON{width, 0, 0, sk::TBSTYLE_SEP}; }

constexpr WORD kBarId = 77;
constexpr WORD kBitmap = 5;

// The commands the frame heard, as "press ID CMD", "release ID CMD",
// "click CMD" or "command WP LP", in order.
inline std::vector<std::string>& heard() {
    static std::vector<std::string> h;
    return h;
}

inline LRESULT CALLBACK frame_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) {
        // The frame is 32-bit: the bar's notifications arrive as
        // MAKEWPARAM(bar id, code) with the command in lParam.
        WORD code = HIWORD(wp);
        std::string line;
        if (code == sk::TBNOTIFY_PRESS) line = "press " + std::to_string(LOWORD(wp)) + " " + std::to_string(lp);
        else if (code == sk::TBNOTIFY_RELEASE) line = "release " + std::to_string(LOWORD(wp)) + " " + std::to_string(lp);
        else if (code == 0 && lp == 0) line = "click " + std::to_string(LOWORD(wp));
        else line = "command " + std::to_string(wp) + " " + std::to_string(lp);
        heard().push_back(line);
        return 0;
    }
    if (msg == WM_DRAWITEM) {
        heard().push_back("drawitem " + std::to_string(wp));
        return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

using CreateToolbar = HWND (*)(HWND, DWORD, WORD, int, HINSTANCE, WORD, const TBBUTTON*, int);

struct BarFixture : ::testing::Test {
    machine::TempMachine machine;
    HMODULE dll = 0;
    CreateToolbar create = nullptr;
    HWND frame = 0;

    void SetUp() override {
        win::clock_use_virtual();
        heard().clear();
        dll = LoadLibraryA("TDTB.DLL");
        ASSERT_GE(dll, HINSTANCE_ERROR);
        create = reinterpret_cast<CreateToolbar>(GetProcAddress(dll, "CREATETOOLBAR"));
        ASSERT_NE(create, nullptr);
        WNDCLASSA wc{};
        wc.lpfnWndProc = frame_proc;
        wc.hbrBackground = COLOR_WINDOW + 1;
        wc.lpszClassName = "TdtbTestFrame";
        RegisterClassA(&wc);
        frame = CreateWindowA("TdtbTestFrame", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 150, 0, 0, 0,
                              nullptr);
        ASSERT_TRUE(frame);
        pump();
    }
    void TearDown() override {
        if (frame) DestroyWindow(frame);
        pump();
        UnregisterClassA("TdtbTestFrame", 0);
        if (dll >= HINSTANCE_ERROR) FreeLibrary(dll);
        gdi::reset_sys_colours();
        win::clock_use_real();
    }

    static void pump() {
        MSG m;
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }

    HWND make_bar(const std::vector<TBBUTTON>& buttons, int images = 4, HWND parent = 0) {
        HWND bar = create(parent ? parent : frame, WS_VISIBLE | WS_BORDER, kBarId, images, GetModuleHandleA(nullptr),
                          kBitmap, buttons.data(), static_cast<int>(buttons.size()));
        pump();
        return bar;
    }

    static LRESULT send(HWND bar, UINT msg, WPARAM wp = 0, LPARAM lp = 0) { return SendMessageA(bar, msg, wp, lp); }

    // The mouse, as a person moves it, at a point of the bar's client area.
    static POINT screen(HWND bar, int x, int y) {
        POINT p{x, y};
        ClientToScreen(bar, &p);
        return p;
    }
    static void press(HWND bar, int x, int y) {
        win::inject_mouse_move(screen(bar, x, y));
        win::inject_mouse_button(screen(bar, x, y), win::MouseButton::left, true);
        pump();
    }
    static void move(HWND bar, int x, int y) {
        win::inject_mouse_move(screen(bar, x, y));
        pump();
    }
    static void release(HWND bar, int x, int y) {
        win::inject_mouse_button(screen(bar, x, y), win::MouseButton::left, false);
        pump();
        // Far enough in time that the next press is no double click.
        win::clock_set(win::clock_now() + 2 * GetDoubleClickTime());
    }
    static void click(HWND bar, int x, int y) {
        press(bar, x, y);
        release(bar, x, y);
    }

    static COLORREF pixel(HWND bar, int x, int y) {
        HDC dc = GetDC(bar);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(bar, dc);
        return c;
    }
};

}  // namespace tdtb::test
