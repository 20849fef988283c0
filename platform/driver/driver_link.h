// A connection to the machine's driver daemon (ROOT/driver.sock), as the
// transports and pcdrv use it. One DriverLink is one connection; the daemon
// treats each connection as one caller (request 32 binds the helper to the
// connection that made its first call, and clears SK_INFO bit 0x0010 when
// that connection ends).
#pragma once

#include "driver_frame.h"
#include "driver_request.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace driver {

// ROOT/driver.sock and ROOT/driver.pid of the machine PC_ROOT names.
std::filesystem::path socket_path();
std::filesystem::path pid_path();

class DriverLink {
public:
    DriverLink() = default;
    ~DriverLink();
    DriverLink(const DriverLink&) = delete;
    DriverLink& operator=(const DriverLink&) = delete;

    // Connects to the daemon; false when it is not running.
    bool open();
    void close();
    bool is_open() const { return fd_ >= 0; }

    // Sends one request and takes the reply. False when the daemon cannot be
    // reached or the connection broke (the link is closed then); otherwise
    // status holds the driver's status and the request its changed words
    // and buffers.
    bool call(DriverRequest& request, uint16_t& status);

    // A pcdrv control command: text in, text out.
    bool control(uint8_t op, std::string_view text, uint16_t& status, std::string& answer);

private:
    int fd_ = -1;
};

// True when a daemon answers on the machine's socket.
bool daemon_running();

}  // namespace driver
