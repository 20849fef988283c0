// Host look-ups through the DOS resolver, into one static host record.
#include <cstring>

#include "resolver.h"
#include "socket_table.h"

namespace {

constexpr size_t kNameBuffer = 128;

// Both look-ups answer from this one set of statics, so a later look-up overwrites the record an
// earlier caller still holds. A caller that needs the result longer has to copy it.
char g_name[kNameBuffer];
char* g_aliases[1] = {nullptr};
uint32_t g_address = 0;
char* g_addresses[2] = {nullptr, nullptr};
ks_hostent g_host{};

// Expects g_name to be filled already; it sets only the address and the pointers.
ks_hostent* host_record(uint32_t address) {
    g_address = address;
    g_addresses[0] = reinterpret_cast<char*>(&g_address);
    g_addresses[1] = nullptr;
    g_host.h_name = g_name;
    g_host.h_aliases = g_aliases;
    g_host.h_addrtype = KS_AF_INET;
    g_host.h_length = 4;
    g_host.h_addr_list = g_addresses;
    return &g_host;
}

}  // namespace

ks_hostent* ks_gethostbyname(const char* name) {
    if (!name) {
        ks_errno = KS_EFAULT;
        return nullptr;
    }
    // The name may be the record's own from an earlier look-up.
    char asked[kNameBuffer];
    // strncpy adds no null when the name fills the space, hence the next line; a longer name is
    // cut to 127 characters.
    std::strncpy(asked, name, sizeof asked - 1);
    asked[sizeof asked - 1] = '\0';
    uint32_t address = resolve_host(asked, g_name, sizeof g_name);
    if (address == 0) {
        ks_errno = KS_EIO;
        return nullptr;
    }
    return host_record(address);
}

ks_hostent* ks_gethostbyaddr(const void* address, int length, int type) {
    if (length < 4 || !address) {
        ks_errno = KS_ENOBUFS;
        return nullptr;
    }
    if (type != KS_AF_INET) {
        ks_errno = KS_EPROTONOSUPPORT;
        return nullptr;
    }
    uint32_t a;
    // Copied bytewise, since the caller's pointer need not be aligned for a uint32_t.
    std::memcpy(&a, address, 4);
    if (address_to_name(a, g_name, sizeof g_name) != 0) {
        ks_errno = KS_EIO;
        return nullptr;
    }
    return host_record(a);
}
