// The resident driver of a stand-in machine: a daemon that holds one
// DriverCore and serves both transports on ROOT/driver.sock (AF_UNIX,
// mode 0600; a peer whose uid is not the daemon's own is turned away).
// `pcdrv start` loads it, request 1 (or `pcdrv stop`) unloads it; it also
// ends on SIGTERM and when its socket file disappears (the machine
// directory was removed), so no daemon outlives its machine.
#pragma once

#include "driver_core.h"

#include <string>

namespace driver {

// Serves until unload; ready_fd (or -1) receives one byte once the socket
// listens. Returns 0, or -1 with a message on standard error.
int daemon_serve(DriverCore& core, int ready_fd);

enum class StartResult { started, already_running, failed };
// Forks the daemon (a new session, standard streams on /dev/null) with the
// machine's settings and returns once it listens.
StartResult daemon_start(std::string& error);

}  // namespace driver
