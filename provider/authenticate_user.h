// The user's Unix identity from a pcnfsd server, and the AUTH_UNIX
// credential (RFC 5531 section 14) that the driver will use for the
// connection's NFS calls.
#pragma once

#include "mount.h"
#include "win_types.h"

namespace sknp32 {

inline constexpr DWORD kAuthBadNetName = 67;     // server unreachable
inline constexpr DWORD kAuthCancelled = 1223;
inline constexpr DWORD kAuthNotAuthenticated = 1244;  // refused

// Asks pcnfsd version 2 on `server` (then version 1 where version 2 fails
// for another reason than a time-out, an unknown host or a port-mapper
// failure) and writes the credential into `entry`: mnt_cred, mnt_cred_len,
// mnt_ngroups and mnt_uid_offset. No user or "nobody" (any case) makes no
// call and gets uid and gid -2. The time-out is mnt_timeout / 5 seconds,
// 15 when that is 0. Returns 0, 67, 1223 or 1244.
DWORD AuthenticateUser(const char* server, const char* user, const char* password, sk::MNT_ENTRY& entry);

}  // namespace sknp32
