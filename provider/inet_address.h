// Host names and dotted addresses as the provider's settings give them.
#pragma once

#include <cstdint>

namespace sknp32 {

// The IPv4 address (network order, as in_addr holds it) of `name`: the
// dotted address when the text is one and not 0, else the first address the
// name resolves to, else 0. The socket library must be started.
uint32_t get_inet_address(const char* name);

}  // namespace sknp32
