// The multiple-document interface: the system class MDICLIENT, a frame's
// client window that holds the document windows (MDI children), and the
// default procedures of frames and children that cooperate with it.
//
// - The client is made with a CLIENTCREATESTRUCT: the frame's Window menu,
//   to which it appends one entry per visible child ("&1 Title", ids from
//   idFirstChild, the active one checked), and that first id.
// - WM_MDICREATE makes a child of the MDICREATESTRUCT's class, position and
//   size (CW_USEDEFAULT: the next cascade place, three quarters of the
//   client), with the child styles unless the client has
//   MDIS_ALLCHILDSTYLES; the child's CREATESTRUCT points at the
//   MDICREATESTRUCT. A child made visible is activated.
// - Activation: the child losing it and the one gaining it each get
//   WM_NCACTIVATE and WM_MDIACTIVATE (32-bit: wParam the one losing,
//   lParam the one gaining); the new one comes to the top and, while the
//   frame is active, takes the focus. A maximised active child hands its
//   maximised state to the next one.
// - WM_MDIDESTROY, WM_MDIGETACTIVE, WM_MDINEXT, WM_MDIMAXIMIZE,
//   WM_MDIRESTORE, WM_MDICASCADE, WM_MDITILE, WM_MDIICONARRANGE,
//   WM_MDISETMENU and WM_MDIREFRESHMENU as Windows answers them.
// - DefFrameProc: WM_COMMAND of a Window-menu entry activates its child;
//   WM_SIZE fills the frame's client area with the client; the focus goes
//   to the active child. DefMDIChildProc: focus, a click or
//   WM_CHILDACTIVATE activates the child; its close, maximise, restore and
//   next-window commands go through the client; a destroyed child leaves
//   the client's list.
// WM_MDIACTIVATE reaches 16-bit child procedures in the 32-bit packing.
#pragma once

#include "messages.h"
#include "win_types.h"

#include <cstddef>

struct CLIENTCREATESTRUCT {
    HMENU hWindowMenu;
    UINT idFirstChild;
};

struct MDICREATESTRUCTA {
    LPCSTR szClass;
    LPCSTR szTitle;
    HINSTANCE hOwner;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;
    LPARAM lParam;  // the child's own creation data
};
using MDICREATESTRUCT = MDICREATESTRUCTA;

constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;
constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

LRESULT DefFrameProcA(HWND frame, HWND client, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DefMDIChildProcA(HWND child, UINT msg, WPARAM wp, LPARAM lp);
// Ctrl+F4 closes the active child, Ctrl+F6 activates the next one.
BOOL TranslateMDISysAccel(HWND client, LPMSG msg);
UINT ArrangeIconicWindows(HWND parent);

#define DefFrameProc DefFrameProcA
#define DefMDIChildProc DefMDIChildProcA

namespace win {
// The children of an MDI client in their order of creation (for tests).
std::size_t mdi_child_count(HWND client);
}  // namespace win
