// NPAddConnection, NPCancelConnection, NPGetConnection, NPGetUser and
// NPFormatNetworkName. SKNP32 keeps no connection state of its own: every
// answer comes from the driver's mount table.
#include "np_entry_points.h"

#include "connect_resource.h"
#include "connections.h"
#include "device_number.h"
#include "driver_client.h"
#include "error_box.h"
#include "logon_identity.h"
#include "remote_name.h"

#include <cstring>
#include <string>

using namespace sknp32;

namespace {

constexpr DWORD kOutOfMemory = 8;
constexpr DWORD kBadNetName = 67;
constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kMoreData = 234;
constexpr DWORD kNotLoggedOn = 1245;
constexpr DWORD kNotConnected = 2250;
constexpr DWORD kOpenFiles = 2401;

// The copy rule the router's buffers share: the text is copied when
// `length` (the measure of the answer) is shorter than the buffer, else
// 234; either way the size becomes length + 1.
DWORD copy_out(const std::string& text, size_t length, LPSTR buffer, LPDWORD size) {
    if (!size) return kInvalidParameter;
    const DWORD have = buffer ? *size : 0;
    *size = static_cast<DWORD>(length + 1);
    if (length >= have) return kMoreData;
    std::memcpy(buffer, text.c_str(), std::min(text.size(), static_cast<size_t>(have) - 1) + 1);
    return WN_SUCCESS;
}

bool given(LPCSTR s) { return s && *s; }

// The router's device service on a copy, so that the caller's name is never
// touched.
DWORD device_number(LPCSTR name, DWORD& number, DWORD& type) {
    if (!name) return WN_BAD_LOCALNAME;
    std::string copy(name);
    return NPSDeviceGetNumberA(copy.data(), &number, &type);
}

}  // namespace

extern "C" DWORD WINAPI NPAddConnection(HWND owner, NETRESOURCEA* resource, LPSTR password, LPSTR user, DWORD flags,
                                        LPSTR, LPDWORD, LPDWORD) {
    if (!resource) return kInvalidParameter;
    // Callers read the type back: a type that is neither disk nor print
    // becomes "any" in their record.
    if (resource->dwType != RESOURCETYPE_DISK && resource->dwType != RESOURCETYPE_PRINT) resource->dwType = 3;
    const DWORD type = resource->dwType;

    DWORD device = 0;
    DWORD mask = RESOURCETYPE_DISK | RESOURCETYPE_PRINT;
    if (given(resource->lpLocalName)) {
        DWORD dtype = 0;
        if (device_number(resource->lpLocalName, device, dtype) != WN_SUCCESS) return WN_BAD_LOCALNAME;
        if (type == 3) return WN_BAD_LOCALNAME;
        if (type == RESOURCETYPE_DISK && dtype != RESOURCETYPE_DISK) return WN_BAD_LOCALNAME;
        if (type == RESOURCETYPE_PRINT && dtype != RESOURCETYPE_PRINT) return WN_BAD_LOCALNAME;
        mask = dtype;
    }
    if (!given(resource->lpRemoteName)) return kBadNetName;
    const char* remote = resource->lpRemoteName;
    mask &= (type == 3) ? (RESOURCETYPE_DISK | RESOURCETYPE_PRINT) : type;

    DWORD result = kBadNetName;
    if (mask & RESOURCETYPE_DISK) {
        resource->dwType = RESOURCETYPE_DISK;
        result = ConnectResource(owner, device, remote, sk::CONNECT_DISK, password, user, flags);
    }
    // An "any" connection whose disk attempt failed on the user (a refused
    // password or name, a cancelled dialog) ends with that failure. Its
    // printer attempts would only ask again, and the LPR one, made as
    // "nobody", always authenticates: a refused logon would come back as a
    // printer connection. The printer types stay for a disk that could not
    // be had (67). Confirming that the host offers an LPR printer needs the
    // helper's probe of its LPD.
    if (type == 3 && result != WN_SUCCESS && result != kBadNetName) return result;
    if ((mask & RESOURCETYPE_PRINT) && result != WN_SUCCESS) {
        sk::SK_INFO info{};
        if (sk::sk_get_sk_info(info) != 0) return kOutOfMemory;
        uint16_t first = sk::CONNECT_NFS_PRINTER, second = sk::CONNECT_LPR_PRINTER;
        if (info.flags.get() & sk::SKF_LPR_FIRST) std::swap(first, second);
        // \\host\/spool names an NFS printer: the '/' goes, on a copy of
        // the name, and only that type is tried.
        std::string name(remote);
        const char* host = nullptr;
        const char* path = nullptr;
        bool nfs_only = false;
        if (ParseRemoteName(remote, host, path) == 0 && path && *path == '/') {
            name.erase(static_cast<size_t>(path - remote), 1);
            nfs_only = true;
            first = sk::CONNECT_NFS_PRINTER;
        }
        resource->dwType = RESOURCETYPE_PRINT;
        result = ConnectResource(owner, device, name.c_str(), first, password, user, flags);
        if (result != WN_SUCCESS && !nfs_only)
            result = ConnectResource(owner, device, name.c_str(), second, password, user, flags);
    }
    return result;
}

extern "C" DWORD WINAPI NPCancelConnection(LPSTR name, BOOL force) {
    if (!given(name)) return WN_BAD_LOCALNAME;
    sk::MNT_ENTRY entry{};
    DWORD type = 0;
    if (DWORD st = FindConnection(name, entry, type); st != 0) return st;
    if (type != kTypePrinter && static_cast<int16_t>(entry.mnt_open_files.get()) > 0) {
        if (!force) return kOpenFiles;
        ErrorBox("This is a forced disconnect.  WE MUST CLOSE FILES!!!\n");
    }
    return DoUnmount(entry) == 0 ? WN_SUCCESS : kNotConnected;
}

extern "C" DWORD WINAPI NPGetConnection(LPSTR local_name, LPSTR remote, LPDWORD size) {
    DWORD number = 0, dtype = 0;
    if (device_number(local_name, number, dtype) != WN_SUCCESS) return WN_BAD_LOCALNAME;
    sk::MNT_ENTRY entry{};
    DWORD type = 0;
    if (DWORD st = FindConnection(local_name, entry, type); st != 0) return st;
    char answer[sizeof entry.mnt_dir] = {};
    RouterRemoteName(entry.mnt_dir, answer, sizeof answer);
    return copy_out(answer, strnlen(entry.mnt_dir, sizeof entry.mnt_dir), remote, size);
}

extern "C" DWORD WINAPI NPGetUser(LPSTR name, LPSTR user, LPDWORD size) {
    std::string text;
    if (given(name)) {
        sk::MNT_ENTRY entry{};
        DWORD type = 0;
        if (DWORD st = FindConnection(name, entry, type); st != 0) return st;
        text.assign(entry.mnt_user, strnlen(entry.mnt_user, sizeof entry.mnt_user));
    } else {
        text = GetLogonUser();
        if (text.empty()) {
            if (user && size && *size > 0) user[0] = '\0';
            return kNotLoggedOn;
        }
    }
    return copy_out(text, text.size(), user, size);
}

extern "C" DWORD WINAPI NPFormatNetworkName(LPSTR remote, LPSTR formatted, LPDWORD size, DWORD, DWORD) {
    if (!remote) return kInvalidParameter;
    const char* p = remote;
    if (p[0] == '\\' && p[1] == '\\') p += 2;
    if (const char* slash = std::strchr(p, '\\')) p = slash + 1;
    if (*p == '/') ++p;
    const std::string text(p);
    return copy_out(text, text.size(), formatted, size);
}
