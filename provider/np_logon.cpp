// NPLogon and NPLogoff: the network logon's user and password, and the
// disconnection of every drive when the logoff is committed.
#include "np_entry_points.h"

#include "connections.h"
#include "driver_client.h"
#include "logon_identity.h"
#include "password_dialog.h"

#include <cstring>
#include <string>

using namespace sknp32;

namespace {

constexpr DWORD kOutOfMemory = 8;
constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kNoLogonServers = 1311;

bool empty(LPCSTR s) { return !s || !*s; }

// Copies into a caller's buffer of `size` bytes, cut to it.
void copy_into(LPSTR buffer, UINT size, const std::string& text) {
    // A zero size has to leave here: `size - 1` below is unsigned and would wrap to a huge bound.
    if (!buffer || size == 0) return;
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

}  // namespace

extern "C" DWORD WINAPI NPLogon(HWND owner, LOGONINFO* logon, LOGONINFO*, LPSTR, DWORD, DWORD flags) {
    if (!logon) return kInvalidParameter;
    if (flags & LOGON_DONE) return WN_SUCCESS;
    // Stored before any dialog, because InitAuthDialog prefills its fields from the stored logon
    // identity.
    SetLogonUser(logon->lpUsername);
    SetLogonPassword(logon->lpPassword);
    // A primary logon asks even when name and password both came with the call; other logons ask
    // only when one is missing.
    if ((flags & LOGON_PRIMARY) || empty(logon->lpUsername) || empty(logon->lpPassword)) {
        PasswordDialog dialog;
        InitAuthDialog(owner, dialog, AUTHDLG_LOGON);
        // Any dialog failure is reported as a cancel, and the identity stored above is not rolled
        // back.
        if (GetUserInfo(dialog) != WN_SUCCESS) return WN_CANCEL;
        SetLogonUser(dialog.user);
        SetLogonPassword(dialog.password);
        copy_into(logon->lpUsername, logon->cbUsername, GetLogonUser());
        copy_into(logon->lpPassword, logon->cbPassword, GetLogonPassword());
        // The answer is 1311 although the dialog succeeded and its user is already stored and
        // copied back.
        if ((flags & LOGON_PRIMARY) && (flags & LOGON_MUST_VALIDATE)) return kNoLogonServers;
    }
    return WN_SUCCESS;
}

extern "C" DWORD WINAPI NPLogoff(HWND, LOGONINFO*, DWORD reason) {
    if (reason == LOGOFF_PENDING || reason == LOGOFF_CANCEL) return WN_SUCCESS;
    if (reason != LOGOFF_COMMIT) return kInvalidParameter;
    sk::SK_INFO info{};
    if (sk::sk_get_sk_info(info) != 0) return kOutOfMemory;
    const unsigned total = info.drive_entries.get() + info.printer_entries.get();
    DWORD result = WN_SUCCESS;
    // The index is passed as a byte, so 256 would wrap to entry 0; the bound keeps it within 0 to
    // 255.
    for (unsigned i = 0; i < total && i < 256; ++i) {
        sk::MNT_ENTRY entry{};
        if (ReadMountEntry(static_cast<uint8_t>(i), sk::SEL_DISK | sk::SEL_PRINTER, entry) != 0) continue;
        // Printers are part of the count and of the selection, but a logoff leaves them connected.
        if (!(entry.mnt_state & sk::MNT_IN_USE) || (entry.mnt_kind & sk::MNTK_PRINTER)) continue;
        result = DoUnmount(entry) == 0 ? WN_SUCCESS : 1;
    }
    return result;
}
