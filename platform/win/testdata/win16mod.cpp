// A 16-bit test DLL: a window procedure that keeps what it was given, and
// calls made from 16-bit code, so that a test sees both packings in one
// process. It also holds a counter that several tasks share.
#include "win16mod.h"

#include "module_bits.h"

#include "dialog.h"
#include "queue.h"
#include "task.h"
#include "window.h"

SK_MODULE_BITS(16)

namespace {
Win16Seen g_seen;
long g_counter = 0;
}  // namespace

extern "C" {

LRESULT CALLBACK Win16Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND || msg == WM_VSCROLL || msg == WM_MENUSELECT || msg == WM_CTLCOLOR ||
        msg == WM_USER + 1) {
        g_seen = Win16Seen{msg, wp, lp, g_seen.count + 1};
        return 16;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

Win16Seen Win16Last() { return g_seen; }

BOOL CALLBACK Win16DlgProc(HWND, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) return TRUE;
    if (msg == WM_COMMAND) {
        g_seen = Win16Seen{msg, wp, lp, g_seen.count + 1};
        return TRUE;
    }
    return FALSE;
}

UINT Win16GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL is_signed) { return GetDlgItemInt(dialog, id, ok, is_signed); }

LRESULT Win16SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
    return SendDlgItemMessageA(dialog, id, msg, wp, lp);
}

LRESULT Win16Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(hwnd, msg, wp, lp); }
BOOL Win16Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return PostMessageA(hwnd, msg, wp, lp); }

BOOL Win16Peek(MSG* out) { return PeekMessageA(out, 0, 0, 0, PM_REMOVE | PM_NOYIELD); }
LRESULT Win16Dispatch(const MSG* msg) { return DispatchMessageA(msg); }
DWORD Win16Version() { return GetVersion(); }

// Adds to the shared counter with a long gap between reading and writing:
// only the Win16 lock keeps two tasks from losing each other's updates.
void Win16CountSlowly(int times) {
    for (int i = 0; i < times; ++i) {
        long v = g_counter;
        for (int spin = 0; spin < 2000; ++spin) asm volatile("" ::: "memory");
        g_counter = v + 1;
    }
}
long Win16Counter() { return g_counter; }
void Win16ResetCounter() { g_counter = 0; }

}
