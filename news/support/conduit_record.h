// The connection record and the library's list of them. Every record lives
// in the library's own local heap, which all the tasks that use the
// library share, as the list does; 16-bit tasks run one at a time, so the
// list needs no lock.
#pragma once

#include "conduit.h"
#include "conduit_buffers.h"
#include "conduit_build.h"
#include "conduit_events.h"
#include "win16_types.h"
#include "winsock16.h"

namespace conduit {

struct Connection {
    Handle handle;             // what the caller holds
    Connection* next;          // the list, newest first
    winsock16::SOCKET socket;  // INVALID_SOCKET until one is made
    ReceiveBuffer received;
    SendBuffer to_send;
    HTASK task;                // the task that opened it
    bool open;                 // connected: callers may name it now
    HLOCAL record_block;
    HLOCAL received_block;
    HLOCAL send_block;
#if CONDUIT_ASYNC
    State state;
    int event_error;  // the last error an event reported
    bool in_wait;     // a call runs the local message loop for it
    // Closed by a call made while another call waited on the connection:
    // the waiting call ends it and frees it.
    bool closing;
#else
    winsock16::fd_set set;      // just this socket
    winsock16::timeval timeout; // the select time-out
#endif
};

// The library's module instance (its string table, its window class).
HINSTANCE library_instance();
void set_library_instance(HINSTANCE instance);

// A new record for the calling task with its two buffers (a buffer that
// could not be had is left null); null when there is no memory for the
// record itself.
[[nodiscard]] Connection* new_connection();
void free_connection(Connection* c);

void list_add(Connection* c);
void list_remove(Connection* c);
// The open connection a caller's handle names; null for none (a handle
// already closed, one that never was, or one whose connect has not ended).
[[nodiscard]] Connection* find_connection(Handle handle);
[[nodiscard]] Connection* find_by_socket(winsock16::SOCKET socket);
// How many connections of the list belong to `task`.
[[nodiscard]] unsigned task_connections(HTASK task);
// At the library's end: frees every record still in the list.
void free_all_connections();

}  // namespace conduit
