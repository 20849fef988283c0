/*
 * Turns a host name or dotted text into an IPv4 address, asking the resolver only when inet_addr
 * gives no usable one.
 */
#include "inet_address.h"

#include "winsock_startup.h"

#include <cstring>

namespace sknp32 {

uint32_t get_inet_address(const char* name) {
    if (!name || !*name) return 0;
    uint32_t address = winsock::inet_addr(name);
    if (address != INADDR_NONE && address != 0) return address;
    winsock::hostent* host = winsock::gethostbyname(name);
    if (!host || host->h_addrtype != AF_INET || host->h_length != 4 || !host->h_addr_list ||
        !host->h_addr_list[0])
        return 0;
    std::memcpy(&address, host->h_addr_list[0], 4);
    return address;
}

}  // namespace sknp32
