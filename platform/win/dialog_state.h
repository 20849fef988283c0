// Internal: what the dialog manager keeps of each dialog, and the calls its
// files make of each other.
#pragma once

#include "dialog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace win::dlg {

struct Dialog {
    DLGPROC proc = nullptr;
    HFONT font = 0;
    bool own_font = false;
    SIZE units{4, 8};         // base units of its font
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND saved_focus = 0;     // where the focus was when the dialog went inactive
    WORD def_id = 0;          // DM_SETDEFID's id (0: none set, IDOK counts)
    HWND disabled_owner = 0;  // what a modal dialog disabled, enabled again at its end
    std::string template_name;
};

// The record of a dialog window, or null. The record of a dialog being
// made waits on its thread until the window's first message takes it.
Dialog* dialog_of(HWND hwnd);
void set_pending(std::unique_ptr<Dialog> d);
void clear_pending();

// Calls the dialog procedure in its module's packing; *answered is what
// it returned (FALSE: the message is left to the default handling).
LRESULT call_dialog_proc(HWND hwnd, Dialog& d, UINT msg, WPARAM wp, LPARAM lp, bool* answered);

// Makes a dialog (hidden) and its controls from a template, sends
// WM_INITDIALOG and sets the first focus; 0 when the window or a control
// could not be made. The dialog is shown when the template says so.
HWND create_dialog(HINSTANCE instance, const SkDialogTemplate* tpl, const std::string& name, HWND owner,
                   DLGPROC proc, LPARAM param, bool modal);

// A look at each message of a modal loop before the dialog manager's;
// true: it was taken.
using MessageFilter = bool (*)(HWND dialog, const MSG& msg);
// The modal loop of DialogBox: until EndDialog, WM_QUIT (posted again)
// or the clock's `deadline` (in virtual time the clock moves on to what
// falls due next while the loop is idle, as a scripted wait needs). A
// dialog still up when the UI driver's script that ran at its opening
// ends is ended with -1.
INT_PTR run_modal(HWND dialog, MessageFilter filter = nullptr, std::uint64_t deadline = UINT64_MAX);
// DialogBox itself: the owner disabled, the loop, the dialog destroyed.
INT_PTR modal_dialog(HINSTANCE instance, const SkDialogTemplate* tpl, const std::string& name, HWND owner,
                     DLGPROC proc, LPARAM param, MessageFilter filter = nullptr);
// The size in pixels of a template's client area, in its font's units.
SIZE template_pixels(const SkDialogTemplate& t);

// The default push button of a dialog (DM_GETDEFID's, else IDOK), or 0.
HWND default_button(HWND dialog);
// Gives push button `button` the default look and takes it from the others
// (0: the dialog's default id gets it back).
void show_default_button(HWND dialog, HWND button);

// "#12" for MAKEINTRESOURCE(12), else the name.
std::string template_label(LPCSTR name);

}  // namespace win::dlg
