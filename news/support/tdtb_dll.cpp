// TDTB.DLL: a 16-bit DLL. Loading it registers the tool-bar class (unless
// a class of that name exists); the class goes with the library.
#include "dll_exports.h"
#include "gdi_sys_colours.h"
#include "input.h"
#include "module_bits.h"
#include "modules.h"
#include "tdtb.h"
#include "tdtb_shared.h"
#include "window.h"

// Marks this module as 16-bit.
SK_MODULE_BITS(16)

namespace {
// True only after this library's own RegisterClassA succeeded, so unloading leaves alone a class
// that was there before.
bool g_registered = false;
}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Stored ahead of the class check, since that check can return early.
        tdtb::shared().instance = instance;
        WNDCLASSA wc{};
        if (GetClassInfoA(instance, tdtb::kClassName, &wc)) return TRUE;
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = TOOLBARWNDPROC;
        wc.cbWndExtra = 2;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        // RegisterClassA takes a system colour as its index plus one, because index 0 would
        // otherwise read as no brush.
        wc.hbrBackground = static_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = tdtb::kClassName;
        g_registered = RegisterClassA(&wc) != 0;
        // FALSE here makes the load itself fail.
        return g_registered;
    }
    if (reason == DLL_PROCESS_DETACH && g_registered) {
        UnregisterClassA(tdtb::kClassName, instance);
        g_registered = false;
    }
    return TRUE;
}

int WEP(int) { return 1; }

}

SK_EXPORT_TABLE(
    SK_EXPORT(DllMain, 0),
    SK_EXPORT(WEP, 1),
    SK_EXPORT(TOOLBARWNDPROC, 2),
    SK_EXPORT(CREATETOOLBAR, 7))
