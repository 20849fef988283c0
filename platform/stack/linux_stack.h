// What the kernel's information block (function 2Ah) takes from the Linux
// stack underneath: the connection counts of /proc/net/snmp and
// /proc/net/sockstat, the receive buffer a fresh socket gets, and how long
// the stack has been up. The readers of the two tables are plain text
// functions, so that a test (and the fuzz target) can hand them any text.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace stack::detail {

// /proc/net/snmp keeps each protocol as two lines, "Tcp: Name Name..." and
// "Tcp: value value...". The value under `field` of `protocol`, or nothing
// when the table has no such protocol or field or the value is no number.
std::optional<long long> snmp_value(std::string_view table, std::string_view protocol,
                                    std::string_view field);

// /proc/net/sockstat keeps one line per protocol, "UDP: inuse 1 mem 0": the
// number after `field` on the line of `protocol` ("sockets", "TCP", ...).
std::optional<long long> sockstat_value(std::string_view table, std::string_view protocol,
                                        std::string_view field);

// The Linux side of the information block, read afresh on every call.
struct LinuxStackView {
    uint32_t tcp_established = 0;  // Tcp CurrEstab
    uint32_t tcp_in_use = 0;       // TCP sockets, listening ones too
    uint32_t udp_in_use = 0;       // UDP sockets
    uint32_t raw_in_use = 0;       // raw IP sockets
    uint32_t receive_buffer = 0;   // SO_RCVBUF of a fresh UDP socket (0: unknown)
    std::optional<uint64_t> up_ms; // since the machine (and its stack) started
};
LinuxStackView read_linux_stack();

}  // namespace stack::detail
