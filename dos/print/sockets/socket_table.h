// Inside the socket layer: the socket records, the table of 32 entries that
// holds them (indexed by kernel descriptor), and the helpers every call uses.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>

#include "kernel_calls.h"
#include "kernel_sockets.h"

namespace ks {

inline constexpr int kTableSize = 32;
inline constexpr int kPoolMax = 5;  // the largest listen backlog

// Record state bits.
enum : uint8_t {
    kCreated = 0x01,
    kBound = 0x02,
    kListening = 0x04,
    kConnected = 0x08,
    kSendOpen = 0x10,
    kReceiveOpen = 0x20,
    kNeedsArming = 0x40,
};

// Kernel connection types and flag bits.
enum : uint8_t { kRaw = 1, kUdp = NET_UDP, kTcp = NET_TCP };
enum : uint16_t {
    kFlagUrgent = 0x0001,
    kFlagPeek = 0x0002,
    kFlagNoWait = 0x0040,
    kFlagBroadcast = 0x0080,
    kFlagDatagram = 0x0120,
};

// Kernel option numbers the layer sets.
enum : int {
    kOptNoWait = 1,
    kOptTimeout = 2,
    kOptReceiveBuffers = 4,
    kOptKeepAlive = 6,
    kOptDontRoute = 8,
};

inline constexpr int kStatusBytes = 16;  // the kernel's status block (16h)

// One connection waiting to be armed or taken in a listening socket's pool.
struct PoolEntry {
    uint8_t status[kStatusBytes] = {};  // the connection, as the kernel's status call gave it
    uint8_t linger = 0;
    int16_t descriptor = 0;
    bool attached = false;  // a connection has been attached to it
};

struct SocketRecord {
    int16_t descriptor = 0;
    uint8_t state = 0;
    uint16_t options = 0;
    uint16_t kernel_flags = 0;  // kFlagNoWait for a non-blocking socket
    uint8_t family = 0;
    uint8_t type = 0;  // kernel connection type
    uint32_t bound_address = 0;
    NET_ADDR block{};  // flags byte: the protocol number
    uint8_t linger = 0;
    uint16_t backlog = 0;
    uint16_t waiting = 0;
    std::array<PoolEntry, kPoolMax> pool{};
    int pool_size = 0;
};

// The record of socket number s, or null (no error set).
SocketRecord* find(int s);
// The record of s, or null with KS_ENOTSOCK.
SocketRecord* lookup(int s);
// Puts a new record for descriptor d into the table (the caller checked
// that the entry is free); null when no memory is left.
SocketRecord* install(int d);
// Frees the record of s and empties its entry.
void remove(int s);
// Every record, for the calls that look across sockets (bind, close).
template <class F>
void for_each(F f);

// Fails a call: ks_errno = error, returns -1.
int fail(int error);
// Fails a call with the error that kernel_error maps to in table
// (kernel code -> error number), -1 when it has no row.
int fail_kernel(std::initializer_list<std::pair<int, int>> table);
// The error that kernel_error maps to in table, -1 when none.
int map_kernel(std::initializer_list<std::pair<int, int>> table);

// A peek without waiting and without a buffer: the bytes waiting, or -1
// with kernel_error.
int peek_waiting(const SocketRecord& r, int most);

// Kernel functions only this layer calls (listen 23h, push 1Eh, end 18h).
int net_listen(int d, int type, const NET_ADDR* addr);
int net_push(int d);
int net_eof(int d);

// Closes a number that is no socket as a DOS file (socket_files.cpp).
int close_file(int fd);

// The arrival handler of listening sockets and their arming (socket_close.cpp).
int arm(SocketRecord& r);

// What the layer learns once per run.
struct RunState {
    uint32_t broadcast = 0;          // the kernel's broadcast address (item 84h); 0 = not yet read
    uint32_t directed_broadcast = 0;  // own address with every bit outside the netmask set
    int buffer_size = -1;            // the kernel's buffer size (item 18h); -1 = not yet asked, 0 = none
    KsTimeoutHook timeout_hook = nullptr;
};
RunState& run_state();

// The table itself.
std::array<std::unique_ptr<SocketRecord>, kTableSize>& table();

template <class F>
void for_each(F f) {
    for (auto& entry : table())
        if (entry) f(*entry);
}

}  // namespace ks
