/*
 * Prepares and runs the router's logon dialog. InitAuthDialog must come first: it copies the
 * stored logon identity into the buffers and points the record at them. GetUserInfo then passes
 * that record to the dialog, and the caller reads the answers from the same buffers.
 */
#include "password_dialog.h"

#include "logon_identity.h"
#include "modules.h"

#include <cstring>
#include <string>

namespace sknp32 {
namespace {

constexpr DWORD kOrgUnitSize = 80;
constexpr DWORD kCancelled = 1223;

void copy_bounded(char (&buffer)[kDialogBufferSize], const std::string& text) {
    // Zeroing the whole buffer wipes older text and supplies the terminator, as at most 32 of the
    // 33 bytes are copied.
    std::memset(buffer, 0, sizeof buffer);
    std::memcpy(buffer, text.data(), std::min(text.size(), sizeof buffer - 1));
}

}  // namespace

void InitAuthDialog(HWND owner, PasswordDialog& d, DWORD flags) {
    copy_bounded(d.user, GetLogonUser());
    copy_bounded(d.password, GetLogonPassword());
    AUTHDLGSTRUCTA& r = d.record;
    r = AUTHDLGSTRUCTA{};
    r.cbStructure = AUTHDLG_RECORD_SIZE;
    r.hwndOwner = owner;
    r.lpResource = nullptr;
    // The record holds addresses inside `d`, so a copy of the struct would still point to the
    // original's buffers.
    r.lpUsername = d.user;
    r.cbUsername = kDialogBufferSize;
    r.lpPassword = d.password;
    r.cbPassword = kDialogBufferSize;
    r.lpOrgUnit = nullptr;
    r.cbOrgUnit = kOrgUnitSize;
    r.lpOUTitle = "&PCNFSD Host:";
    r.lpExplainText = "Type your password for Skerryvane 95.";
    r.lpDefaultUserName = nullptr;
    r.dwFlags = flags;
}

DWORD GetUserInfo(PasswordDialog& d) {
    HMODULE mpr = LoadLibraryA("MPR.DLL");
    // A failed load can come back as a small error number, not just null.
    if (mpr < HINSTANCE_ERROR) return kCancelled;
    using Dialog = DWORD (*)(AUTHDLGSTRUCTA*);
    auto dialog = reinterpret_cast<Dialog>(GetProcAddress(mpr, "NPSAuthenticationDialogA"));
    if (!dialog) {
        FreeLibrary(mpr);
        return 2;
    }
    const DWORD result = dialog(&d.record);
    FreeLibrary(mpr);
    // The dialog bounds its answers by the buffers; keep them terminated
    // whatever it wrote.
    d.user[kDialogBufferSize - 1] = '\0';
    d.password[kDialogBufferSize - 1] = '\0';
    return result;
}

}  // namespace sknp32
