// The maxima of every buffer and loop of the stack calls, the resolver and
// the RPC client, in one place.
#pragma once

#include <cstddef>

namespace net_limits {

// Resolver (RFC 1035).
inline constexpr size_t kDnsReplyMax = 278;        // one reply datagram is read into this
inline constexpr size_t kDnsQueryMax = 278;        // header + name + type and class
inline constexpr size_t kDnsNameTextMax = 255;     // RFC 1035 2.3.4: a name is at most 255 octets
inline constexpr size_t kDnsLabelMax = 63;
// A name made only of pointers adds no bytes, so the length cap alone cannot
// stop a loop of pointers: the number of pointers followed is capped too.
inline constexpr int kDnsPointerHops = 16;
inline constexpr size_t kResolverAddresses = 16;
inline constexpr size_t kResolverAliases = 18;
inline constexpr size_t kNameServers = 3;
inline constexpr size_t kSearchDomains = 4;        // the domain and three of the search list
inline constexpr size_t kDomainItem = 128;
inline constexpr size_t kSearchItem = 96;          // three slots of 32 bytes
inline constexpr size_t kSearchSlot = 32;
inline constexpr size_t kHostsPathMax = 64;
inline constexpr size_t kHostsLineMax = 127;
inline constexpr size_t kHostsNamesMax = 18;
inline constexpr size_t kReverseNameMax = 32;      // d.c.b.a before ".IN-ADDR.ARPA"

// RPC client (RFC 5531).
inline constexpr size_t kRpcHeader = 24;           // xid, type, rpcvers, prog, vers, proc
inline constexpr size_t kRpcTcpReplyMax = 20000;   // a record longer than this is refused
inline constexpr size_t kRpcSmallReply = 256;      // port mapper, lock manager, pcnfsd AUTH
inline constexpr size_t kRpcSendMax = 1024;        // the calls this library builds itself
inline constexpr int kUdpSendTries = 4;
inline constexpr unsigned kUdpReceiveTimeoutMs = 2000;
inline constexpr size_t kVerifierMax = 400;        // RFC 5531 8.2: opaque body<400>
inline constexpr size_t kUserNameMax = 64;
inline constexpr size_t kPcnfsdStringMax = 64;
inline constexpr size_t kGroupsMax = 16;
inline constexpr size_t kNetErrorText = 128;

}  // namespace net_limits
