// The password dialog that the provider asks the router to show:
// NPSAuthenticationDialogA, looked up in "MPR.DLL" at the time of the call.
#pragma once

#include "auth_dialog.h"
#include "win_types.h"

namespace sknp32 {

inline constexpr DWORD kDialogBufferSize = 33;

// The record with the buffers it points to.
struct PasswordDialog {
    AUTHDLGSTRUCTA record{};
    char user[kDialogBufferSize] = {};
    char password[kDialogBufferSize] = {};
};

// Fills the record: size 52, the owner, no resource, the user and password
// buffers (33 bytes each) filled beforehand with the logon user and
// password (cut to the buffers), no organisational-unit buffer (its size
// 80), the field title "&PCNFSD Host:", the explanation "Type your password
// for Skerryvane 95.", no default user name, and `flags`.
void InitAuthDialog(HWND owner, PasswordDialog& dialog, DWORD flags);

// Shows the dialog: 0 with user and password in the buffers; 1223 when it
// is cancelled or the router library cannot be loaded; 2 when the library
// lacks the dialog; else the dialog's own result.
DWORD GetUserInfo(PasswordDialog& dialog);

}  // namespace sknp32
