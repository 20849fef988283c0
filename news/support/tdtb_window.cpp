// The window procedure of the class and CREATETOOLBAR: creation takes a
// share of what all bars share and makes the window's record, destruction
// gives both back; the bar lies across the top of its parent, 27 pixels
// high; owner-drawn and command messages go on to the notification window.
#include "tdtb.h"

#include "local_memory.h"
#include "paint.h"
#include "queue.h"
#include "system_metrics.h"
#include "tdtb_bar.h"
#include "tdtb_bitmaps.h"
#include "tdtb_messages.h"
#include "tdtb_mouse.h"
#include "tdtb_paint.h"
#include "tdtb_shared.h"
#include "window.h"

namespace tdtb {
namespace {

LRESULT on_create(HWND hwnd, const CREATESTRUCTA* cs) {
    // Shares are taken in the order halftone, contexts, record, and a failure gives back what was
    // already taken. The -1 makes CreateWindow fail and return 0.
    if (!take_halftone()) return -1;
    if (!take_contexts()) {
        give_back_halftone();
        return -1;
    }
    HLOCAL record = bar_create(cs ? cs->hwndParent : GetParent(hwnd), shared().colour_changes);
    if (!record) {
        give_back_contexts();
        give_back_halftone();
        return -1;
    }
    // Stored last, so the window word holds a handle only once creation has fully succeeded;
    // on_destroy relies on that.
    SetWindowWord(hwnd, 0, static_cast<WORD>(record));
    return 0;
}

void on_destroy(HWND hwnd) {
    HLOCAL record = bar_of(hwnd);
    if (!record) return;  // its creation failed and gave everything back
    {
        // The inner block ends the life of this Bar before the record it works on is freed below.
        Bar bar(hwnd);
        if (bar) {
            drop_made_bitmaps(bar);
            if (bar.head().bitmaps) LocalFree(bar.head().bitmaps);
            bar.head().bitmaps = 0;
        }
    }
    LocalFree(record);
    SetWindowWord(hwnd, 0, 0);
    give_back_contexts();
    give_back_halftone();
}

// MoveWindow may send WM_SIZE again from in here. The size asked for depends on the parent and not
// on the bar, so the second round asks for the same one and it ends there. With a client width of
// 300 and a border of 1 the bar becomes 302 wide.
void on_size(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    RECT client;
    if (!parent || !GetClientRect(parent, &client)) return;
    MoveWindow(hwnd, 0, 0, client.right + 2 * GetSystemMetrics(SM_CXBORDER), kBarHeight, TRUE);
}

HWND notification_window(HWND hwnd) {
    Bar bar(hwnd);
    return bar ? bar.head().notify : 0;
}

}  // namespace
}  // namespace tdtb

using namespace tdtb;

LRESULT CALLBACK TOOLBARWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    // The toolbar messages get the first look; what they handle never reaches the switch.
    if (toolbar_message(hwnd, msg, wp, lp, &result)) return result;
    switch (msg) {
    case WM_CREATE: return on_create(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lp));
    case WM_DESTROY: on_destroy(hwnd); return 0;
    case WM_SIZE: on_size(hwnd); return 0;
    case WM_PAINT: paint_bar(hwnd); return 0;
    case WM_MOUSEMOVE: mouse_move(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_LBUTTONDOWN: mouse_down(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_LBUTTONUP: mouse_up(hwnd, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    // Passed on unchanged, and the answer of the notification window goes back to the sender.
    case WM_COMMAND: return SendMessageA(notification_window(hwnd), msg, wp, lp);
    default: return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

HWND CREATETOOLBAR(HWND parent, DWORD style, WORD id, int images, HINSTANCE module, WORD bitmap,
                   const sk::TBBUTTON* buttons, int count) {
    // The 10 x 10 size is only a start, as on_size stretches the bar over its parent.
    HWND hwnd = CreateWindowA(kClassName, "", style | WS_CHILD, 0, 0, 10, 10, parent, static_cast<HMENU>(id),
                              shared().instance, nullptr);
    if (!hwnd) return 0;
    // TB_ADDBITMAP carries just the image count and the resource number, so the module is put in
    // the shared record before the message is sent.
    shared().bitmap_module = module;
    SendMessageA(hwnd, sk::TB_ADDBITMAP, static_cast<WPARAM>(static_cast<WORD>(images)), MAKELPARAM(0, bitmap));
    SendMessageA(hwnd, sk::TB_ADDBUTTONS, static_cast<WPARAM>(static_cast<WORD>(count)),
                 reinterpret_cast<LPARAM>(buttons));
    return hwnd;
}
