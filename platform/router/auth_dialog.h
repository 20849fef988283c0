// The router's password dialog, NPSAuthenticationDialogA, as providers
// call it to ask a user for a name and password.
//
// Headless, it is answered:
//   - by the in-process script a test installs (authdlg_script_install);
//   - else by the script file that SK_AUTHDLG_SCRIPT names, one answer a
//     line, "cancel" or "USER [PASSWORD]" (taken from the top under a lock,
//     so that child processes can be scripted too);
//   - else, at a terminal, by asking on the terminal (the password without
//     echo);
//   - else it is cancelled.
// A script that is installed but exhausted cancels the dialog and prints the
// journal on standard error, so that a test sees it instead of hanging.
// Answers are copied into the record's buffers bounded by their sizes, as
// the dialog's edit fields would limit them.
#pragma once

#include "win_types.h"

#include <string>
#include <vector>

// The dialog record. Its size on the PC, with 32-bit pointers, is 52 bytes
// (thirteen 32-bit fields); here it is a native record and cbStructure
// carries that size.
struct AUTHDLGSTRUCTA {
    DWORD cbStructure;
    HWND hwndOwner;
    LPCSTR lpResource;
    LPSTR lpUsername;
    DWORD cbUsername;
    LPSTR lpPassword;
    DWORD cbPassword;
    LPSTR lpOrgUnit;
    DWORD cbOrgUnit;
    LPCSTR lpOUTitle;
    LPCSTR lpExplainText;
    LPCSTR lpDefaultUserName;
    DWORD dwFlags;
};

constexpr DWORD AUTHDLG_RECORD_SIZE = 52;

// dwFlags
constexpr DWORD AUTHDLG_ENABLECACHE = 0x01;
constexpr DWORD AUTHDLG_CHECKCACHE = 0x02;
constexpr DWORD AUTHDLG_CACHEINVALID = 0x04;
constexpr DWORD AUTHDLG_USE_DEFAULT_NAME = 0x08;
constexpr DWORD AUTHDLG_CHECKDEFAULT_NAME = 0x10;
constexpr DWORD AUTHDLG_LOGON = 0x20;

// WN_SUCCESS with the answer in the record's buffers, WN_CANCEL (1223), or
// ERROR_INVALID_PARAMETER for a record that is missing, too small or
// without user and password buffers.
extern "C" DWORD NPSAuthenticationDialogA(AUTHDLGSTRUCTA* record);

namespace router {

struct AuthDialogAnswer {
    bool cancel = false;
    std::string user;
    std::string password;
};
inline AuthDialogAnswer authdlg_cancel() { return {true, {}, {}}; }
inline AuthDialogAnswer authdlg_answer(std::string user, std::string password) {
    return {false, std::move(user), std::move(password)};
}

// What one dialog showed: the record's texts and the buffers' contents
// before the answer.
struct AuthDialogRecord {
    HWND owner = 0;
    std::string resource;
    std::string user_before;
    std::string password_before;
    std::string ou_title;
    std::string explain;
    DWORD user_size = 0;
    DWORD password_size = 0;
    DWORD flags = 0;
    bool answered = false;  // false: found the script exhausted
    bool cancelled = false;
};

// Installs an in-process script (replacing any) and clears the journal;
// authdlg_script_remove goes back to the file, terminal or cancel roads.
void authdlg_script_install(std::vector<AuthDialogAnswer> answers);
void authdlg_script_remove();
size_t authdlg_script_left();
std::vector<AuthDialogRecord> authdlg_journal();

}  // namespace router
