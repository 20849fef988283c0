// A loopback port for a test server to be bound at: free on both UDP and
// TCP when picked, and below 32768 (clients such as SKMNT take a configured
// NFS port only from 1 to 32767, while the system's ephemeral ports sit
// above). Chosen at random from 20000 to 32000 so that test runs side by
// side seldom pick the same one; a run may still lose the port to another
// process before its server binds it, so a caller whose server then fails
// to start picks again.
#pragma once

#include <cstdint>

namespace testservers {

constexpr uint16_t kFreePortLowest = 20000;
constexpr uint16_t kFreePortHighest = 32000;

// A port that 127.0.0.1 UDP and TCP sockets could both bind just now, or 0
// when none was found in a bounded number of tries.
uint16_t pick_free_port();

// Whether 127.0.0.1 port is free for both a UDP and a TCP socket.
bool port_is_free(uint16_t port);

}  // namespace testservers
