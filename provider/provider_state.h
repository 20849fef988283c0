// The process-wide state of SKNP32: one copy in each process that loads
// the provider, made by the start-up (sknp32_init.h) and read by the entry
// points. The driver device, opened at start and closed at shutdown, is
// held by the driver client (driver_client.h: sk_driver_is_open and the
// requests). Start-up and shutdown run in the process attach and detach
// notifications, before and after every router call of the process.
#pragma once

#include "win_types.h"

#include <cstddef>

namespace sknp32 {

inline constexpr int kStartNotYet = 0;
inline constexpr int kStartDone = 1;
inline constexpr int kStartFailed = -1;

inline constexpr DWORD kRpcTimeoutSeconds = 15;
inline constexpr size_t kLogonCopyMax = 39;  // the provider's own copies

// An open enumeration list; its items and building live with the
// enumeration entry points.
struct EnumList;

struct ProviderState {
    // kStartNotYet before the start-up, kStartDone after a successful one,
    // kStartFailed after a failed one (NPGetCaps reports the start
    // capability from it).
    int startup_result = kStartNotYet;
    HINSTANCE instance = 0;  // the provider's own module (string table)

    // Counting semaphore (count 1, maximum 1) over the enumeration lists.
    HANDLE enum_semaphore = 0;
    EnumList* enum_head = nullptr;  // newest first
    DWORD enum_count = 0;

    DWORD rpc_timeout = 0;  // seconds, set at start

    char logon_user[kLogonCopyMax + 1] = {};
    char logon_password[kLogonCopyMax + 1] = {};

    // What the start-up started, so that shutdown undoes only that.
    bool winsock_started = false;
    bool rpc_started = false;
};

ProviderState& provider_state();

}  // namespace sknp32
