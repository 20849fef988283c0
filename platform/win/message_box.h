// MessageBox. A box is a modal dialog of the dialog manager (dialog.h): its
// buttons are BUTTONs with the answers' ids and their mnemonics, its text a
// STATIC with id 0xFFFF and its icon one with id 0xFFFE; Enter takes the
// default button, Escape and Close answer Cancel where the box has it (OK
// when OK is its only button). Its loop runs the caller's messages and
// timers while it is up; its
// owner (and, for MB_TASKMODAL, every top-level window of the task) is
// disabled meanwhile. Every box is recorded in a journal (owner, text,
// caption, style, answer; also in the UI journal, journal.h) and answered:
//   - by the in-process script a test installs (msgbox_script_install);
//   - else by the script file that SK_MSGBOX_SCRIPT names, one answer a line
//     (a number or a name: OK, CANCEL, ABORT, RETRY, IGNORE, YES, NO), taken
//     from the top under a lock, so that child processes can be scripted too;
//   - else, while a UI driver runs (ui_driver.h), by the driver: a click on
//     a button, a key, or its `answer` action;
//   - else (a person at a terminal) the box is printed on standard error and
//     takes its default button.
// A scripted answer may say how long the box stays up first ("RETRY after
// 3000": three seconds of the clock, during which timers keep firing).
// A box that finds a script installed but exhausted is not answered: it is
// journalled as unscripted, printed on standard error with the journal, and
// MessageBox returns 0 (failure), so that a test sees it instead of hanging;
// so is a box still up when the UI driver's script ends.
// SK_MSGBOX_JOURNAL names a file to which every box is appended as well.
#pragma once

#include "win_types.h"

#include <string>
#include <vector>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT style);

namespace win {

struct MessageBoxRecord {
    HWND owner = 0;
    std::string text;
    std::string caption;
    UINT style = 0;
    int answer = 0;  // 0: unscripted, not answered
};

// The button a box of this style takes when nobody chooses.
int msgbox_default_answer(UINT style);

struct BoxAnswer {
    int button = 0;
    DWORD after_ms = 0;  // how long the box stays up before it is answered
};

// Installs an in-process script (replacing any), clears the journal and the
// unscripted count. msgbox_script_remove goes back to the unscripted mode.
void msgbox_script_install(std::vector<int> answers);
void msgbox_script_install_timed(std::vector<BoxAnswer> answers);
// Adds an answer to the end of the script, installing one when none is (the
// UI driver's `answer` action).
void msgbox_script_append(BoxAnswer answer);
// Parses "RETRY", "4", "idretry after 250"; false when the line is none.
bool msgbox_parse_answer(const std::string& line, BoxAnswer* out);
// The box window now up (the innermost), or 0.
HWND msgbox_current();
void msgbox_script_remove();
// Answers not yet taken by a box.
size_t msgbox_script_left();
// Boxes of this process since the last install.
std::vector<MessageBoxRecord> msgbox_journal();
// Boxes that found the script exhausted since the last install.
size_t msgbox_unscripted();
// One readable line per box of the journal.
std::string msgbox_journal_text();

}  // namespace win
