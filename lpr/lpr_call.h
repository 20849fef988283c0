// What the three network calls share: the WinSock bracket around a call,
// host resolution, the mapping of a network failure onto the library's
// texts, and reading an LPD's answer.
#pragma once

#include "lpr_args.h"
#include "socket_io.h"

#include <string>

namespace lpr {

// Loads WinSock when needed and starts it for one call; stops it again at
// the end of the scope. ok() false: WinSock is not there (errorcode 4943).
class WinsockCall {
public:
    explicit WinsockCall(sk::commonarg& common);
    ~WinsockCall();
    WinsockCall(const WinsockCall&) = delete;
    WinsockCall& operator=(const WinsockCall&) = delete;
    bool ok() const { return started_; }

private:
    bool started_ = false;
};

// A dotted address other than 0.0.0.0 as it is, else the name's first
// address, with LPD's port 515. False with text 4914 when the name does
// not resolve.
[[nodiscard]] bool resolve_lpd(const char* host, winsock::sockaddr_in& out, sk::commonarg& common);

// Records a failed connect, send or receive by the socket library's last
// error: a reset or refused connection is 4915 (no LPD), a time-out 4913,
// a cancelled print connect 4601; anything else is `step`'s own text with
// errorcode 4943.
void network_failure(sk::commonarg& common, int step, bool print_connect = false);

// Reads an answer of up to `max` bytes through the wait dialog. One read,
// unless `to_line_end`: then a first byte 0 ends it at once, and otherwise
// it ends at a line feed after the first byte, at `max`, or at the
// daemon's close. Empty with `failed` when nothing came (closed or failed
// before the first byte).
std::string read_answer(SOCKET s, std::size_t max, bool to_line_end, sk::commonarg& common, bool& failed);

}  // namespace lpr
