// The export list of a host's mount daemon (MOUNT version 1 EXPORT), its
// port asked of the host's port mapper (program 100000 version 2 GETPORT
// at port 111). Two rounds: over TCP, then, when that round found no port
// or its call failed, over UDP. No credential; every call waits at most the
// given time-out.
#pragma once

#include "mount_xdr.h"

#include <cstdint>

namespace sknp32 {

inline constexpr uint16_t kPortMapperPort = 111;
inline constexpr unsigned kPortMapperWaitSeconds = 15;  // the UDP client's retry interval
inline constexpr unsigned kExportRetrySeconds = 15;
inline constexpr unsigned kExportSendBuffer = 500;
inline constexpr unsigned kExportReceiveBuffer = 9216;

// `address` is the host's IPv4 address in network order. True with the
// decoded list (null when the host exports nothing) when a round answered;
// false with no list when neither did. Free the list with FreeExportList.
bool MountExportList(uint32_t address, unsigned timeout_seconds, mountproto::exportnode*& list);
void FreeExportList(mountproto::exportnode*& list);

// The port of MOUNT version 1 on `protocol` (6 TCP, 17 UDP) as the port
// mapper at `address` gives it; 0 when it has none, does not answer, or
// answers with a number that is no port.
uint16_t MountPort(uint32_t address, unsigned protocol, unsigned timeout_seconds);

}  // namespace sknp32
