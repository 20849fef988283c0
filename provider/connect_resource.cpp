/*
 * Connects a remote resource in two steps: the user is authenticated into a mount entry, then the
 * ids are read back out of that entry's credential and sent to the driver. The loop surrounds both
 * steps, but only a refused password in an interactive call goes round again; a driver result ends
 * it at once. One dialog object lives through the loop. The host taken from the remote name feeds
 * the server list, while the authentication may go to a different address set in the driver's
 * SK_INFO.
 */
#include "connect_resource.h"

#include "authenticate_user.h"
#include "driver_client.h"
#include "error_box.h"
#include "logon_identity.h"
#include "message_box.h"
#include "np_records.h"
#include "password_dialog.h"
#include "provider_state.h"
#include "server_list.h"
#include "string_table.h"

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace sknp32 {
namespace {

constexpr DWORD kOutOfMemory = 8;
constexpr DWORD kBadNetName = 67;
constexpr HWND kDesktopWindow = 0;  // the headless desktop has no handle of its own
constexpr int kTextBufferSize = 256;

uint32_t cred_word(const sk::MNT_ENTRY& e, size_t offset) {
    return sk::get_be32(e.mnt_cred + offset);
}

// The host: the remote name from its third character up to the next
// backslash, at most 64 characters.
std::string host_of(const char* remote) {
    // For \\host\path this yields host; a name of two characters or fewer yields an empty string.
    std::string host;
    if (std::strlen(remote) > 2) {
        for (const char* p = remote + 2; *p && *p != '\\' && host.size() < kHostMax; ++p) host.push_back(*p);
    }
    return host;
}

// Request 3 for the credential the entry holds.
DWORD send_connect(DWORD device, const char* remote, uint16_t type, const char* user, const sk::MNT_ENTRY& e) {
    auto params = std::unique_ptr<sk::ConnectParams>(new (std::nothrow) sk::ConnectParams);
    if (!params) {
        ErrorBox("NPAddConnection() failed, could not allocate API_Buffer\n");
        return kOutOfMemory;
    }
    // The words from uid_at on are uid, gid, group count and groups, so the groups begin at +12.
    // The count at +8 is skipped, and mnt_ngroups is used in its place.
    const size_t uid_at = e.mnt_uid_offset.get();
    params->type = type;
    params->has_device = device != 0;
    // The driver counts devices from 0: F: arrives as 6 and is sent as 5.
    params->device = static_cast<uint8_t>(device ? device - 1 : 0);
    params->uid = cred_word(e, uid_at);
    params->gid = cred_word(e, uid_at + 4);
    const size_t n = e.mnt_ngroups.get();
    for (size_t i = 0; i < n; ++i) params->groups.push_back(cred_word(e, uid_at + 12 + 4 * i));
    params->user = user;
    params->remote = remote;
    return sk::sk_connect(*params) == 0 ? 0 : kBadNetName;
}

// "The password is incorrect.  Try again." over the desktop; false when no
// buffer for the text can be had.
bool show_wrong_password() {
    auto text = std::unique_ptr<char[]>(new (std::nothrow) char[kTextBufferSize]());
    if (!text) return false;
    LoadStringA(provider_state().instance, kWrongPasswordText, text.get(), kTextBufferSize);
    MessageBoxA(kDesktopWindow, text.get(), kNetworkingCaption, MB_OK | MB_ICONERROR);
    return true;
}

}  // namespace

DWORD ConnectResource(HWND owner, DWORD device, const char* remote, uint16_t type, const char* password,
                      const char* user, DWORD flags) {
    auto entry = std::unique_ptr<sk::MNT_ENTRY>(new (std::nothrow) sk::MNT_ENTRY{});
    if (!entry) {
        ErrorBox("ConnectResource() failed, could not allocate mount entry\n");
        return kOutOfMemory;
    }
    if (!remote) return kBadNetName;
    const std::string host = host_of(remote);

    sk::SK_INFO info{};
    if (sk::sk_get_sk_info(info) != 0) {
        ErrorBox("ConnectResource() failed, could not get SK_INFO struct\n");
        return kOutOfMemory;
    }
    std::string server = host;
    // A configured address replaces the host for authentication only: 0x7F000001 becomes
    // 127.0.0.1. With 0 the host itself is asked.
    if (const uint32_t a = info.pcnfsd_addr.get(); a != 0) {
        in_addr ia{};
        ia.s_addr = htonl(a);
        char dotted[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &ia, dotted, sizeof dotted)) server = dotted;
    }

    std::string the_user = (user && *user) ? std::string(user) : GetLogonUser();
    // Only a null password falls back to the logon one; an empty string is used as given, unlike
    // an empty user.
    std::string the_password = password ? std::string(password) : GetLogonPassword();
    PasswordDialog dialog;
    InitAuthDialog(owner, dialog, AUTHDLG_LOGON);

    for (;;) {
        *entry = sk::MNT_ENTRY{};
        // The driver is still given the_user below; just the credential is nobody's.
        const char* auth_user = type == sk::CONNECT_LPR_PRINTER ? "nobody" : the_user.c_str();
        const DWORD result = AuthenticateUser(server.c_str(), auth_user, the_password.c_str(), *entry);
        if (result == 0) {
            const DWORD st = send_connect(device, remote, type, the_user.c_str(), *entry);
            if (st == 0 && type != sk::CONNECT_LPR_PRINTER && !IsNameInServerList(host.c_str()))
                AddNameToServerList(host.c_str());
            return st;
        }
        // Results such as 67 or 1223 are final even in an interactive call, since another password
        // would not change them.
        if (result != kAuthNotAuthenticated || !(flags & CONNECT_INTERACTIVE)) return result;
        if (!show_wrong_password()) return kAuthCancelled;
        const DWORD asked = GetUserInfo(dialog);
        if (asked != 0) return asked;
        the_user = dialog.user;
        the_password = dialog.password;
    }
}

}  // namespace sknp32
