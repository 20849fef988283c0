/*
 * Fills an SK_INFO with the PC's own name and domain, its name servers and its time zone, taken
 * from the socket library and the registry. SetLocalHostInfo reads the flags and domain name
 * already in the record, so these must be set before it runs, and the socket library must be
 * started.
 */
#include "local_host_info.h"

#include "error_box.h"
#include "inet_address.h"
#include "registry.h"
#include "registry_settings.h"
#include "winsock_startup.h"

#include <cstring>
#include <string>
#include <string_view>

namespace sknp32 {

namespace {

// The dotted IPv4 texts are at most 15 characters; a longer entry is no
// address.
constexpr size_t kDottedMax = 15;

// The bytes are already in network order, so they are copied without a swap.
void store_address(sk::be32& field, uint32_t network_order) {
    std::memcpy(field.b, &network_order, 4);
}

}  // namespace

bool SetLocalHostInfo(sk::SK_INFO& info) {
    char name[sk::SK_LOCAL_NAME_SIZE] = {};
    if (winsock::gethostname(name, sizeof name) != 0) {
        ErrorBox("Could not get local hostname\n");
        return false;
    }
    // A name that fills the buffer may come back without its NUL.
    name[sizeof name - 1] = '\0';
    char* dot = std::strchr(name, '.');
    const bool windows_tcpip = (info.flags.get() & sk::SKF_WINDOWS_TCPIP) != 0;

    // A domain already in the record is kept here, and only the host part of the name is used.
    if (!windows_tcpip && !sk::field_text(info.domain_name).empty()) {
        if (dot) *dot = '\0';
        sk::set_local_name(info, name);
        return true;
    }
    if (dot) {
        // The domain keeps its leading dot: pc1.example.com gives ".example.com" and then "pc1".
        // It must be stored before the dot is overwritten, which would leave it empty.
        sk::set_domain_name(info, dot);
        *dot = '\0';
    }
    sk::set_local_name(info, name);

    if (sk::field_text(info.domain_name).empty()) {
        RegData domain;
        if (ReadRegAlloc(kMstcpKey, "Domain", domain) == ERROR_SUCCESS && domain.type == REG_SZ) {
            std::string_view text(domain.text());
            // Both branches store at most SK_DOMAIN_NAME_SIZE - 1 characters; the second cuts one
            // more from the text to make room for the dot it adds.
            if (!text.empty() && text.front() == '.')
                sk::set_domain_name(info, text.substr(0, sk::SK_DOMAIN_NAME_SIZE - 1));
            else if (!text.empty())
                sk::set_domain_name(info, "." + std::string(text.substr(0, sk::SK_DOMAIN_NAME_SIZE - 2)));
        }
    }

    // With no domain found anywhere, the dotted address replaces the bare host name if the name
    // resolves.
    if (name[0] != '\0' && sk::field_text(info.domain_name).empty()) {
        uint32_t address = get_inet_address(name);
        if (address != 0) {
            winsock::in_addr a{address};
            sk::set_local_name(info, winsock::inet_ntoa(a));
        }
    }
    return true;
}

void SetNameServers(sk::SK_INFO& info) {
    RegData servers;
    if (ReadRegAlloc(kMstcpKey, "NameServer", servers) != ERROR_SUCCESS || servers.type != REG_SZ) return;
    std::string_view rest(servers.text());
    // Once the list is read, every slot is written, with 0 where an entry is missing, empty or no
    // address. Such an entry still uses up its slot, so later servers do not move forward.
    for (auto& slot : info.dns_server) {
        uint32_t address = 0;
        if (!rest.empty()) {
            size_t comma = rest.find(',');
            std::string_view entry = rest.substr(0, comma);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            if (!entry.empty() && entry.size() <= kDottedMax) {
                std::string text(entry);
                address = winsock::inet_addr(text.c_str());
                if (address == INADDR_NONE) address = 0;
            }
        }
        store_address(slot, address);
    }
}

TimeZoneFound GetTimeZoneInfo(sk::SK_INFO& info) {
    TimeZoneFound found;
    // The two values are looked up separately, so one can be found without the other.
    found.bias = GetRegNumber(kTimeZoneKey, "Bias", 0, 0, info.tmoffset.b, 2) == ERROR_SUCCESS;
    found.daylight =
        SetRegFlag(kTimeZoneKey, "DaylightBias", sk::SKF_DAYLIGHT, info.flags.b, 2) == ERROR_SUCCESS;
    return found;
}

}  // namespace sknp32
