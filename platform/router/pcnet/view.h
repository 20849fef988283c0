// pcnet view: browsing the provider from the command line, as Windows'
// own "net view" browses the network.
//
//   pcnet view           every server under each container the provider offers
//   pcnet view \\HOST    the host's shared resources with their types
#pragma once

#include "provider.h"
#include "win_types.h"

#include <cstdio>
#include <string>

namespace pcnet {

// Prints to `out`; returns 0 or the router's number of the enumeration
// that failed (after printing what it read before).
DWORD view_servers(const router::Provider& provider, std::FILE* out);
DWORD view_host(const router::Provider& provider, const std::string& host, std::FILE* out);

}  // namespace pcnet
