// Internal: select over lists of handles, shared by the 32-bit and the
// 16-bit sets. Each list present is cut down to its ready sockets.
#pragma once

#include "winsock_defs.h"

#include <array>
#include <vector>

namespace winsock::detail {

using SelectSets = std::array<std::vector<SOCKET>*, 3>;  // read, write, except; null: none
int select_sockets(SelectSets sets, const timeval* timeout);

}  // namespace winsock::detail
