// Internal: the one table of sockets behind every handle that the 32-bit
// and the 16-bit entry points hand out. A handle is a small integer (1 to
// 0x7FFF, never reused at once, so that a late message about a closed
// socket does not name its successor); the host descriptor stays inside.
//
// One mutex guards the table and every record's fields. It is held only
// for bookkeeping and for host calls that do not wait; no call waits,
// posts a message or runs a hook while holding it.
#pragma once

#include "win_types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace winsock::detail {

// Who a start-up, a socket or a blocking call belongs to: a 16-bit task,
// or 0 for the process's 32-bit callers.
using Owner = std::uint32_t;

enum class Connect : std::uint8_t { kNone, kPending, kConnected, kFailed };

struct Socket {
    int fd = -1;
    int type = 0;  // 1 stream, 2 datagram
    Owner owner = 0;
    bool nonblocking = false;
    bool bound = false;
    bool listening = false;
    Connect connect = Connect::kNone;
    int connect_error = 0;  // WinSock number of a connect that failed
    bool shut_send = false;
    bool shut_receive = false;
    bool closed = false;    // closesocket came: calls blocked on it end
    int broken_error = 0;   // WinSock number of a connection that broke (the host forgets it once read)
    bool linger_on = false;
    std::uint16_t linger_seconds = 0;
    int receive_timeout_ms = 0;
    int send_timeout_ms = 0;
    // WSAAsyncSelect: where events go, which were asked for, and which may
    // be posted now (an event is disarmed when posted, re-armed by the call
    // that WinSock names for it).
    HWND window = 0;
    UINT message = 0;
    long events = 0;
    long armed = 0;
    bool connect_reported = false;
    bool close_reported = false;

    Socket() = default;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket();
};
using SocketRef = std::shared_ptr<Socket>;

std::mutex& table_mutex();
using TableLock = std::unique_lock<std::mutex>;

constexpr unsigned kMaxSockets = 256;
constexpr std::uint32_t kLastHandle = 0x7FFF;

// The lock is held by the caller for all of these.
// The new handle, 0 when the table is full.
std::uint32_t add_socket(SocketRef s);
SocketRef find_socket(std::uint32_t handle);
SocketRef remove_socket(std::uint32_t handle);
// Handles and records, of one owner or of all.
std::vector<std::pair<std::uint32_t, SocketRef>> sockets_of(Owner owner);
std::vector<std::pair<std::uint32_t, SocketRef>> all_sockets();
std::size_t socket_count();

}  // namespace winsock::detail
