// Inner parts of the kernel stand-in shared by its source files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "stack_kernel.h"

namespace stack::detail {

// Kernel error codes (AL on a failed call) that this kernel produces.
enum KernelError : uint8_t {
    kErrAddressInUse = 1,
    kErrNoResources = 3,
    kErrNotNetDescriptor = 4,
    kErrIllegalOperation = 5,
    kErrNetUnreachable = 9,
    kErrHostUnreachable = 10,
    kErrNotListening = 12,
    kErrTimeout = 13,
    kErrBadArgument = 18,
    kErrEndOfReceive = 19,
    kErrReset = 20,
    kErrWouldBlock = 21,
    kErrNoAddressBound = 22,
    kErrNoDescriptor = 23,
    kErrBadSystemCall = 24,
    kErrNotEstablished = 26,
    kErrIcmp = 28,
    kErrTruncated = 37,
};
inline constexpr uint8_t kIcmpDestUnreachable = 1;

// What the machine says about the kernel, read from machine.ini.
struct Config {
    bool loaded = true;
    int vector = 0x61;
    uint16_t version = 0x0400;
    std::optional<uint32_t> address;  // network order in memory
    std::optional<uint32_t> netmask;
    std::string domain;
    std::string hosts;
    std::vector<uint32_t> nameservers;
    std::vector<std::string> search;
    std::optional<uint16_t> dns_timeout;
    std::optional<uint16_t> large_buffer_size, buffer_size, packet_buffers, packet_buffer_size;
    uint8_t header_size = 14;
    std::string trace;
    bool trace_calls = false;
    int descriptors = kDescriptors;
    std::optional<uint32_t> broadcast;
    // A setting that cannot be taken ("stack.address = ... is not an IPv4
    // address"); the kernel does not load while there is one.
    std::string fault;
};

// The current configuration (re-read when machine.ini or PC_ROOT changes).
// Within a kernel call every look-up answers from the record taken when the
// call entered the kernel, so that a call looks at the file once.
const Config& config();
// Marks a kernel call for as long as it lives (calls may nest: an event
// handler calls the kernel from inside a call).
class CallSettings {
public:
    CallSettings();
    ~CallSettings();
    CallSettings(const CallSettings&) = delete;
    CallSettings& operator=(const CallSettings&) = delete;
};

// Parses "a.b.c.d" into the four bytes in memory order.
std::optional<uint32_t> parse_dotted(const std::string& text);

// The own address without a stack.address setting: the first IPv4
// interface that is up and not loopback, else kFallbackOwnAddress.
struct Interface {
    unsigned flags = 0;    // IFF_UP, IFF_LOOPBACK...
    uint32_t address = 0;  // network order in memory
};
inline constexpr const char* kFallbackOwnAddress = "127.0.0.2";
uint32_t choose_own_address(std::span<const Interface> interfaces);
uint32_t default_own_address();  // from the machine's interfaces

// Function handlers; each fills r (carry and error on failure).
void fail(Regs& r, uint8_t error, uint8_t sub = 0);
void ok(Regs& r, uint16_t ax);

void fn_get_config(Regs& r);
void fn_get_info(Regs& r);
bool socket_function(uint8_t function, Regs& r);  // false: not a socket function
void release_all();
int descriptors_in_use(int* tcp, int* udp);

// Runs the event handlers that are due, unless delivery is held or the
// caller is itself a handler (stack_events.cpp).
void deliver_events();

}  // namespace stack::detail
