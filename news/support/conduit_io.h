// The build's own half of a connection: how it is made ready, read and
// written. conduit_wait_io.cpp is the waiting build's (select with a
// 30-second time-out), conduit_async_io.cpp the asynchronous build's
// (socket events through the hidden window, conduit_window.h).
#pragma once

#include "conduit_record.h"

#include <cstdint>

namespace conduit {

// What must exist before a connection is made (the asynchronous build's
// hidden window); 0 or CONDUIT_ERR_INIT.
[[nodiscard]] Result prepare_connect();
// The calling task has closed its last connection.
void after_last_connection();
// The library is being unloaded: what the build made for its connections
// goes, so that nothing is left to call into the unloaded code.
void library_ending();

// Connects the new socket to `to` and readies it for reading and writing;
// 0 or a code.
[[nodiscard]] Result open_socket(Connection* c, const winsock16::sockaddr_in& to);

// Refills the receive buffer: 0 with at least one character in it, or a
// code. A connection closed meanwhile by a call made while this one waited
// is ended here (answer CONDUIT_ERR_NOT_CONNECTED; `c` is gone).
[[nodiscard]] Result get_buffer(Connection* c, bool dont_wait);

// Whether a write may begin now: 0, or the code it would answer at once.
[[nodiscard]] Result ready_to_write(Connection* c);
// Sends all `length` bytes, in pieces of at most 1024; 0 or a code (with
// `c` gone as for get_buffer).
[[nodiscard]] Result put_data(Connection* c, const char* data, std::uint32_t length);

// Removes the connection from the list and frees it; WinSock is cleaned
// up (and after_last_connection called) when the calling task has no
// connection left.
void release_connection(Connection* c);

}  // namespace conduit
