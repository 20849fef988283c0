// The search for a local port in the reserved range that LPD servers ask
// of their clients (RFC 1179 section 3.1 names 721 to 731; this library
// has always used 601 to 1000, which the servers it meets accept).
#pragma once

#include <functional>

namespace lpr {

constexpr int kPortFloor = 600;    // the search counts up from here
constexpr int kPortRestart = 800;  // a last port above this starts again at the floor
constexpr int kPortCeiling = 1000; // the highest port taken

// Tries ports upward from the last one used (`last`, shared by the
// process): each that `try_bind` accepts ends the search and becomes the
// last one. Two rounds from the floor without success set `last` back to
// the floor and return 0.
int search_port(int& last, const std::function<bool(int)>& try_bind);

}  // namespace lpr
