// A connection to the machine's driver daemon (ROOT/driver.sock), as the
// transports and pcdrv use it. One DriverLink is one connection; the daemon
// treats each connection as one caller (request 32 binds the helper to the
// connection that made its first call, and clears SK_INFO bit 0x0010 when
// that connection ends).
//
// The link trusts only a daemon of its own user: a socket whose listener
// has another uid (SO_PEERCRED) is refused before a byte is sent, since
// requests carry the logon password. Every reply is waited for at most the
// machine's answer time-out (setting driver.answer-ms, 10 seconds unless
// set), so that a daemon that has stopped answering ends each call with
// LinkFailure::no_answer instead of a hang; only request 32, which waits for
// the helper's next job by design, waits without bound.
#pragma once

#include "driver_frame.h"
#include "driver_request.h"

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace driver {

// ROOT/driver.sock and ROOT/driver.pid of the machine PC_ROOT names.
std::filesystem::path socket_path();
std::filesystem::path pid_path();

// Why a link could not be opened or a call did not get its reply.
enum class LinkFailure {
    none,
    not_running,    // no socket, or nothing listens on it
    path_too_long,  // the socket's path does not fit a Unix socket address
    denied,         // the socket may not be opened by this user
    foreign,        // the listener runs as another user: refused
    no_answer,      // no reply within the answer time-out
    broken,         // the daemon closed the connection or sent a bad frame
};

// The answer time-out of the machine, in milliseconds.
int answer_timeout_ms();

class DriverLink {
public:
    DriverLink() = default;
    ~DriverLink();
    DriverLink(const DriverLink&) = delete;
    DriverLink& operator=(const DriverLink&) = delete;

    // Connects to the daemon; false (and failure() says why) when it cannot.
    bool open();
    void close();
    bool is_open() const { return fd_ >= 0; }

    // Sends one request and takes the reply. False when the daemon cannot be
    // reached or the connection broke (the link is closed then); otherwise
    // status holds the driver's status and the request its changed words
    // and buffers.
    bool call(DriverRequest& request, uint16_t& status);

    // A pcdrv control command: text in, text out. extra_wait_ms adds to the
    // answer time-out for a command that waits in the daemon (CTL_WAIT).
    bool control(uint8_t op, std::string_view text, uint16_t& status, std::string& answer, int extra_wait_ms = 0);

    LinkFailure failure() const { return failure_; }
    // The failure as a sentence for a person ("the driver does not answer
    // within 10 seconds", "... is served by uid 1001, not by this user").
    std::string failure_text() const;

private:
    bool exchange(const Frame& f, uint16_t& status, DriverRequest& reply, bool same_sizes, int wait_ms);
    void fail(LinkFailure why);

    int fd_ = -1;
    LinkFailure failure_ = LinkFailure::none;
    uid_t peer_uid_ = 0;  // the listener's, when foreign
    int timeout_ms_ = 0;  // the answer time-out of the last open
};

// True when a daemon answers on the machine's socket.
bool daemon_running();

}  // namespace driver
