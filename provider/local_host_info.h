// The identity and time settings that the provider puts into the driver's
// SK_INFO at start: the local host name and domain, the DNS servers, the
// time-zone offset and daylight flag. The socket library must be started.
#pragma once

#include "mount.h"

namespace sknp32 {

// Puts the host's name (without domain) into local_name and, where the
// driver has none, the domain into domain_name: from the host name, else
// the TCP/IP component's "Domain". With no domain anywhere the name is
// replaced by its address in dotted form when it resolves. False, after
// "Could not get local hostname\n", when the host's name cannot be had.
[[nodiscard]] bool SetLocalHostInfo(sk::SK_INFO& info);

// The TCP/IP component's "NameServer" (dotted addresses separated by ',')
// into the three dns_server slots; slots without an entry, or whose entry is
// no dotted address, become 0. A missing value leaves the slots.
void SetNameServers(sk::SK_INFO& info);

// "Bias" into tmoffset and "DaylightBias" into SKF_DAYLIGHT.
struct TimeZoneFound {
    bool bias = false;
    bool daylight = false;
};
TimeZoneFound GetTimeZoneInfo(sk::SK_INFO& info);

}  // namespace sknp32
