#include "wait_window.h"

#include "lpr_state.h"
#include "modules.h"
#include "queue.h"
#include "wait_dialog.h"
#include "window.h"

#include <mutex>

namespace lpr {

namespace {

// Until the window system has its dialog manager, the dialog is a popup of
// the library's own class with one child window per item of template 2800,
// each under the item's number, and its procedure is called as a dialog's.
constexpr const char* kDialogClass = "SkLprWaitDialog";
constexpr const char* kItemClass = "SkLprWaitItem";

LRESULT CALLBACK dialog_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (WNWaitDlg(hwnd, message, wparam, lparam)) return 0;
    return DefWindowProcA(hwnd, message, wparam, lparam);
}

bool register_classes() {
    static bool ok = [] {
        WNDCLASSA dialog{};
        dialog.lpfnWndProc = dialog_proc;
        dialog.hInstance = instance();
        dialog.lpszClassName = kDialogClass;
        WNDCLASSA item{};
        item.lpfnWndProc = DefWindowProcA;
        item.hInstance = instance();
        item.lpszClassName = kItemClass;
        return RegisterClassA(&dialog) != 0 && RegisterClassA(&item) != 0;
    }();
    return ok;
}

struct Item {
    int id;
    const char* text;
    bool visible;
};
constexpr Item kItems[] = {
    {IDC_ACTION, "", true},          {IDC_STATUS, "Waiting...", true},  {IDC_TRANSFERRED, "Transferred", false},
    {IDC_SENT, "0", false},          {IDC_OUT_OF, "out of", false},     {IDC_TOTAL, "0", false},
    {IDC_BYTES, "bytes", false},     {IDC_CANCEL, "Cancel", true},      {IDC_UNUSED, "", true},
};

std::mutex& class_mutex() {
    static std::mutex m;
    return m;
}

}  // namespace

HWND create_wait_window(HWND parent) {
    {
        std::lock_guard lock(class_mutex());
        if (!register_classes()) return 0;
    }
    HWND dialog = CreateWindowExA(0, kDialogClass, "LPR Printing I/O Status", WS_POPUP | WS_CAPTION, 80, 80,
                                  300, 140, parent, 0, instance(), nullptr);
    if (!dialog) return 0;
    int y = 4;
    for (const Item& item : kItems) {
        DWORD style = WS_CHILD | (item.visible ? WS_VISIBLE : 0) | (item.id == IDC_UNUSED ? WS_DISABLED : 0);
        HWND child = CreateWindowExA(0, kItemClass, item.text, style, 8, y, 280, 12, dialog,
                                     static_cast<HMENU>(item.id), instance(), nullptr);
        if (!child) {
            DestroyWindow(dialog);
            return 0;
        }
        y += 12;
    }
    WNWaitDlg(dialog, WM_INITDIALOG, 0, 0);
    return dialog;
}

bool wait_window_message(HWND, MSG*) { return false; }

}  // namespace lpr
