// TDTB, the tool-bar control library: a 16-bit DLL whose window class
// "TIDALTB" shows a row of 24 x 22 buttons with 16 x 15 images from bitmap
// resources, driven by the TB_ messages of records/toolbar.h. A program
// loads it (LoadLibrary("TDTB.DLL"), which registers the class) and makes
// its bars with CREATETOOLBAR.
#pragma once

#include "toolbar.h"
#include "win_types.h"

extern "C" {

// Makes a tool bar: a child of `parent` (style | WS_CHILD) with the control
// id, whose images are `images` images of the bitmap resource `bitmap` of
// `module` (module 0: `bitmap` is the caller's bitmap handle) and whose
// buttons are the `count` records. The window, or 0.
HWND CREATETOOLBAR(HWND parent, DWORD style, WORD id, int images, HINSTANCE module, WORD bitmap,
                   const sk::TBBUTTON* buttons, int count);

// The window procedure of the class.
LRESULT CALLBACK TOOLBARWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The library's exit procedure: always 1.
int WEP(int exit_type);
}

namespace tdtb {
inline constexpr char kClassName[] = "TIDALTB";
}  // namespace tdtb
