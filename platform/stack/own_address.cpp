// The PC's own address when machine.ini names none.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstring>

#include "stack_internal.h"

namespace stack::detail {

// The Linux machine's primary IPv4 address, so that an NFS server on this
// machine (the obvious first try, at 127.0.0.1) is another host to the PC;
// without such an interface, a loopback address that is still not
// 127.0.0.1.
uint32_t choose_own_address(std::span<const Interface> interfaces) {
    for (const Interface& i : interfaces)
        if ((i.flags & IFF_UP) && !(i.flags & IFF_LOOPBACK) && i.address != 0) return i.address;
    in_addr fallback{};
    ::inet_pton(AF_INET, kFallbackOwnAddress, &fallback);
    return fallback.s_addr;
}

uint32_t default_own_address() {
    std::vector<Interface> found;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* a = list; a; a = a->ifa_next) {
            if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET) continue;
            Interface i;
            i.flags = a->ifa_flags;
            std::memcpy(&i.address, &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr, 4);
            found.push_back(i);
        }
        ::freeifaddrs(list);
    }
    return choose_own_address(found);
}

}  // namespace stack::detail
