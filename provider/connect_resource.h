// One connection: authenticate the user with pcnfsd and ask the driver to
// mount (request 3). The driver owns the mount entry from then on.
#pragma once

#include "win_types.h"

#include <cstddef>
#include <cstdint>

namespace sknp32 {

inline constexpr const char* kNetworkingCaption = "Skerryvane Networking";
inline constexpr UINT kWrongPasswordText = 1013;
inline constexpr size_t kHostMax = 64;

// `device` is the router's device number (A: = 1, LPT1 = 1) or 0 for a UNC
// connection; `type` the driver's connection type (2 disk, 16 LPR printer,
// 32 NFS printer); `flags` the router's connect flags (CONNECT_INTERACTIVE
// asks again after a wrong password). A null user or an empty one takes
// the logon user, a null password the logon password. Returns a router
// number: 0, 8, 67, 1223, 1244 or what the dialog returned.
DWORD ConnectResource(HWND owner, DWORD device, const char* remote, uint16_t type, const char* password,
                      const char* user, DWORD flags);

}  // namespace sknp32
