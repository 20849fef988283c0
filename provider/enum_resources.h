// What the enumeration lists hold: the current connections, the one
// container "NFS Servers", the known servers, and one server's exports and
// pcnfsd printers. Each builder adds its items to a fresh list; memory that
// runs out on the way leaves the list with the items made so far and
// status 8 (AddEnumItem).
//
// `type` is the router's resource type read as a bit mask: 1 disk, 2
// print. The router's own value for any type, 0, lists both kinds; any
// other value without these bits lists none.
#pragma once

#include "enum_list.h"
#include "enum_names.h"

namespace sknp32 {

inline constexpr const char* kDomainName = "NFS Servers";

// The kinds a type asks for (bit 1 disk, bit 2 print).
DWORD EnumTypeMask(DWORD type);

// The driver's mount table read by index, one item per entry in use of a
// kind the type asks for. False (status 8) when SK_INFO cannot be read.
bool EnumConnections(EnumList& list, DWORD type);
// The container "NFS Servers".
void EnumDomain(EnumList& list);
// Every name of "Servers", up to the first empty one.
void EnumServers(EnumList& list);
// The host's exports (type bit 1), then, unless memory ran out, its
// printers (type bit 2). A host that cannot be resolved or does not answer
// gives no items.
void EnumExports(EnumList& list, DWORD type, const char* host);

}  // namespace sknp32
