// Fuzz target of the readers of /proc/net/snmp and /proc/net/sockstat: any
// text gives a number or nothing, never a read past the text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "linux_stack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)stack::detail::snmp_value(text, "Tcp", "CurrEstab");
    (void)stack::detail::snmp_value(text, "Udp", "InDatagrams");
    (void)stack::detail::sockstat_value(text, "TCP", "inuse");
    (void)stack::detail::sockstat_value(text, "sockets", "used");
    return 0;
}
