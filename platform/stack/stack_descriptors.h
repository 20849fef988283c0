// The kernel's descriptor table, shared by the source files of its socket
// functions. Every function runs with the table's mutex held (socket_function
// takes it), except where it says it lets go while it waits.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <mutex>

#include "stack_internal.h"

namespace stack::detail {

inline constexpr uint16_t kTypeRaw = 1;
inline constexpr uint16_t kTypeUdp = 3;
inline constexpr uint16_t kTypeTcp = 4;
inline constexpr uint32_t kDefaultTimeoutMs = 30000;
inline constexpr int kHighestEvent = 7;

// Flags word of reads and writes.
enum : uint16_t {
    kFlagUrgent = 0x0001,
    kFlagPeek = 0x0002,
    kFlagNoWait = 0x0040,
    kFlagBroadcast = 0x0080,
};

// What a descriptor's Linux socket is doing.
enum class Phase : uint8_t {
    unopened,     // no Linux socket yet
    local,        // UDP bound to a local port, no remote address
    connecting,   // TCP open started without waiting
    established,  // connected (UDP with a remote address, or TCP)
    listening,    // TCP passive open
    failed,       // a TCP open that did not complete; `failure` says why
};

struct EventSlot {
    EventHandler handler = nullptr;
    void* data = nullptr;
};

struct Descriptor {
    bool used = false;
    int fd = -1;
    uint16_t type = 0;
    Phase phase = Phase::unopened;
    uint8_t failure = 0, failure_sub = 0;
    bool eof_sent = false;    // 18h has ended the sending side
    bool reset_seen = false;  // a call met a reset on this connection
    // Options (20h).
    uint32_t timeout_ms = kDefaultTimeoutMs;  // 2
    bool no_wait_open = false;                // 1
    uint32_t receive_buffers = 0;             // 4
    bool keepalive = false;                   // 6
    bool dont_route = false;                  // 8
    uint32_t option11 = 0;
    std::array<EventSlot, kHighestEvent + 1> events{};
};

std::mutex& table_mutex();
// The descriptor BX names, or null with error 4 in r.
Descriptor* lookup(Regs& r);
Descriptor& descriptor_at(int index);
int descriptor_count();  // as the machine's settings give it

// The address block (9 bytes): remote IPv4 in network order, remote port and
// local port little-endian, a flags byte.
struct Address {
    uint32_t ip = 0;
    uint16_t port = 0, local_port = 0;
};
Address read_address(const void* block);
void write_address(void* block, const sockaddr_in& from);
sockaddr_in to_sockaddr(uint32_t ip, uint16_t port);

// The kernel's error code (and sub-code) for what Linux reported.
void fail_errno(Regs& r, int err, bool datagram);
uint8_t code_of_errno(int err, bool datagram, uint8_t* sub);

// Moves a TCP open that was started without waiting on to established or
// failed once Linux has settled it.
void settle(Descriptor& d);

// Closes the Linux socket (with a reset when asked) and empties the entry.
void close_descriptor(Descriptor& d, bool reset);

// Applies the options that live on the Linux socket (4, 6, 8) to d.fd. A
// fresh socket has Linux's defaults, so only the options set otherwise
// need a call.
void apply_socket_options(const Descriptor& d, bool fresh = false);

// Waits until fd is readable (or writable) for at most timeout_ms.
// Returns 1 ready, 0 timed out, -1 with errno.
int wait_for(int fd, short events, uint32_t timeout_ms);

// Handlers of the functions, by source file.
void fn_read(Regs& r, std::unique_lock<std::mutex>& lock);
void fn_write(Regs& r, bool to_address);
void fn_poll(Regs& r);
void fn_status(Regs& r);
void fn_set_option(Regs& r);
void fn_get_option(Regs& r);
void fn_set_handler(Regs& r);
void fn_hold(Regs& r);
void fn_resume(Regs& r);

}  // namespace stack::detail
