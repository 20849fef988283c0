// Message packing at the boundary between 16- and 32-bit modules. Inside,
// the window manager keeps every message in the 32-bit packing; a window
// procedure whose code lies in a 16-bit module (module_bits.h) gets the
// 16-bit packing, and what a 16-bit module sends, posts, dispatches or
// passes to CallWindowProc/DefWindowProc is read in the 16-bit packing.
//
// What differs:
//   WM_COMMAND        16: wParam id, lParam MAKELONG(control, code)
//                     32: wParam MAKEWPARAM(id, code), lParam control
//   WM_VSCROLL/HSCROLL 16: wParam code, lParam MAKELONG(pos, control)
//   WM_MENUSELECT     16: wParam item (a popup's handle), lParam MAKELONG(flags, menu)
//                     32: wParam MAKEWPARAM(item or popup index, flags), lParam menu
//   WM_MENUCHAR, WM_ACTIVATE, WM_CHARTOITEM, WM_VKEYTOITEM, WM_PARENTNOTIFY,
//   WM_MDISETMENU     the 32-bit high word of wParam moves to lParam's
//   WM_CTLCOLOR       16: one message, lParam MAKELONG(control, CTLCOLOR_*)
//                     32: WM_CTLCOLORMSGBOX + kind, lParam control
//   the messages of the standard controls (EDIT, LISTBOX, COMBOBOX, BUTTON,
//   STATIC): 16-bit numbers WM_USER + n; EM_SETSEL and EM_LINESCROLL pack
//   their two values in lParam.
#pragma once

#include "module_bits.h"
#include "win_types.h"

namespace win::pack {

struct Msg {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// For a 16-bit procedure of `hwnd`: the 32-bit form becomes the 16-bit one.
Msg to16(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// From a 16-bit caller: the 16-bit form becomes the 32-bit one.
Msg from16(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

}  // namespace win::pack

// The bits of the module that called the function this is used in.
#define SK_CALLER_BITS() (::win::bits_of_address(__builtin_return_address(0)))
