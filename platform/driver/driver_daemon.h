// The resident driver of a stand-in machine: a daemon that holds one
// DriverCore and serves both transports on ROOT/driver.sock (AF_UNIX,
// mode 0600; a peer whose uid is not the daemon's own is turned away).
// `pcdrv start` loads it, request 1 (or `pcdrv stop`) unloads it; it also
// ends on SIGTERM and when its socket file disappears (the machine
// directory was removed), so no daemon outlives its machine. driver.pid
// names the daemon while it runs; a daemon removes it only while it still
// names that daemon.
#pragma once

#include "driver_core.h"

#include <string>

namespace driver {

// Connections served at once, each on a thread of its own; more are closed
// at once (the helper, a few programs and their pools of eight fit well).
inline constexpr size_t MAX_CONNECTIONS = 128;

// Serves until unload; ready_fd (or -1) receives "R" once the socket
// listens. Returns 0, or -1 after writing "E" and the reason to ready_fd
// (to standard error when there is none).
int daemon_serve(DriverCore& core, int ready_fd);

enum class StartResult { started, already_running, failed };
// Forks the daemon (a new session, standard streams on /dev/null) with the
// machine's settings and returns once it listens; failed with the reason
// in `error` (the daemon's own, when it could not listen).
StartResult daemon_start(std::string& error);

}  // namespace driver
