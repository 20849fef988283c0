// Forward and reverse look-ups over the hosts file and the configured name
// servers, the result record and the resolver's configuration.
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "kernel_calls.h"
#include "resolver.h"
#include "resolver_state.h"

using namespace net_limits;

// A null out or a size of 0 is a quiet no-op, but text must not be null. With size 4, "alpha"
// becomes "alp".
void net_copy_cut(char* out, size_t size, const char* text) {
    if (!out || size == 0) return;
    size_t n = std::min(std::strlen(text), size - 1);
    std::memcpy(out, text, n);
    out[n] = '\0';
}

namespace {

// The extra element is never filled, so the list ends in a zero even when it holds
// kResolverAddresses entries.
uint32_t g_addresses[kResolverAddresses + 1];
size_t g_address_count = 0;
// Storage behind g_aliases[0] when the asked name becomes the alias; the next set_first_alias
// overwrites it.
char g_alias_text[kDnsNameTextMax + 1];
const char* g_aliases[kResolverAliases + 1];

bool g_servers_loaded = false;
uint32_t g_servers[kNameServers];
size_t g_server_count = 0;
char g_hosts_path[kHostsPathMax + 1];
bool g_domains_loaded = false;
char g_domains[kSearchDomains][kDomainItem + 1];
size_t g_domain_count = 0;
bool g_own_known = false;
uint32_t g_own_network = 0, g_own_mask = 0;
int32_t g_timeout_ms = 0;  // 0 = not yet read
uint16_t g_query_id = 1;
bool g_option_flag = false;
bool g_descriptor_flag = false;

// Reads a text item into out (room bytes), NUL-terminated within it.
bool read_text_item(int tag, char* out, size_t room) {
    // len goes in as the room and comes back as the item's length. One byte is held back for the
    // NUL.
    uint16_t len = static_cast<uint16_t>(room - 1);
    std::memset(out, 0, room);
    if (kernel_get_config(tag, 0, out, &len) != 0) {
        out[0] = '\0';
        return false;
    }
    out[std::min<size_t>(len, room - 1)] = '\0';
    return true;
}

bool has_dot(const char* s) { return std::strchr(s, '.') != nullptr; }

// The answering server moves one place toward the front.
void promote(size_t index) {
    // With servers A, B, C an answer from C gives A, C, B. One answer does not push a server
    // straight to the front.
    if (index > 0 && index < g_server_count) std::swap(g_servers[index], g_servers[index - 1]);
}

// First answer on the own network, else the first answer.
uint32_t choose_address() {
    for (size_t i = 0; i < g_address_count; ++i)
        if (g_own_known && (g_addresses[i] & g_own_mask) == g_own_network) return g_addresses[i];
    // With no address stored this is 0, because clear_result zeroes the whole array.
    return g_addresses[0];
}

}  // namespace

namespace resolver_state {

void clear_result() {
    std::memset(g_addresses, 0, sizeof g_addresses);
    g_address_count = 0;
    std::memset(g_aliases, 0, sizeof g_aliases);
}

bool add_address(uint32_t address) {
    // Addresses beyond the limit are refused, which keeps the closing zero in place.
    if (g_address_count >= kResolverAddresses) return false;
    g_addresses[g_address_count++] = address;
    return true;
}

size_t address_count() { return g_address_count; }

void set_first_alias(const char* name) {
    net_copy_cut(g_alias_text, sizeof g_alias_text, name);
    g_aliases[0] = g_alias_text;
    g_aliases[1] = nullptr;
}

bool own_network_known() { return g_own_known; }
void set_own_network(uint32_t network, uint32_t mask) {
    g_own_network = network;
    g_own_mask = mask;
    g_own_known = true;
}
uint32_t own_network() { return g_own_network; }
uint32_t own_netmask() { return g_own_mask; }
// Being 16 bits wide, the counter goes from 65535 back to 0.
uint16_t next_query_id() { return g_query_id++; }
bool option_flag() { return g_option_flag; }
bool descriptor_flag() { return g_descriptor_flag; }
const char* hosts_path() { return g_hosts_path; }
const char* search_domain(size_t index) { return index < g_domain_count ? g_domains[index] : ""; }

}  // namespace resolver_state

const uint32_t* resolver_addresses() { return g_addresses; }
const char* const* resolver_result() { return g_aliases; }

// The loaded flag is set before the kernel is asked, so a failed read is not tried again and the
// count stays 0.
int load_name_servers() {
    if (g_servers_loaded) return static_cast<int>(g_server_count);
    g_servers_loaded = true;
    uint8_t buf[4 * kNameServers] = {};
    uint16_t len = sizeof buf;
    g_server_count = 0;
    if (kernel_get_config(KCFG_NAME_SERVERS, 0, buf, &len) == 0) {
        // Four bytes make one address and a remainder is dropped: a length of 10 gives 2 servers.
        g_server_count = std::min<size_t>(len / 4, kNameServers);
        std::memcpy(g_servers, buf, 4 * g_server_count);
    }
    // A path already given through set_hosts_file wins over the kernel's item.
    if (!g_hosts_path[0]) read_text_item(KCFG_HOSTS_FILE, g_hosts_path, sizeof g_hosts_path);
    return static_cast<int>(g_server_count);
}

// The machine's own domain goes in before the search list, and dns_lookup tries them in that
// order. As with the servers, a failed read is not repeated.
int load_search_domains() {
    if (g_domains_loaded) return static_cast<int>(g_domain_count);
    g_domains_loaded = true;
    g_domain_count = 0;
    char domain[kDomainItem + 1];
    if (read_text_item(KCFG_DOMAIN, domain, sizeof domain) && domain[0])
        net_copy_cut(g_domains[g_domain_count++], kDomainItem + 1, domain);
    char list[kSearchItem] = {};
    uint16_t len = sizeof list;
    if (kernel_get_config(KCFG_SEARCH_LIST, 0, list, &len) == 0) {
        for (size_t slot = 0; slot * kSearchSlot < std::min<size_t>(len, kSearchItem); ++slot) {
            // A name may fill its slot without a NUL; the extra zero byte ends it.
            char name[kSearchSlot + 1] = {};
            std::memcpy(name, list + slot * kSearchSlot, kSearchSlot);
            // The first empty slot ends the list, even if later ones are filled.
            if (!name[0]) break;
            net_copy_cut(g_domains[g_domain_count++], kDomainItem + 1, name);
        }
    }
    return static_cast<int>(g_domain_count);
}

int32_t dns_timeout() {
    if (g_timeout_ms == 0) {
        uint16_t seconds = 0, len = 2;
        // The item counts only if it is exactly two bytes and not 0; 3 gives 3000 ms, anything
        // unusable gives 5000. Since neither result is 0, the kernel is asked once.
        g_timeout_ms = (kernel_get_config(KCFG_DNS_TIMEOUT, 0, &seconds, &len) == 0 && len == 2 && seconds)
                           ? seconds * 1000
                           : 5000;
    }
    return g_timeout_ms;
}

int32_t set_dns_timeout(int32_t ms) {
    // Reading the old value first also loads the kernel's item, so the returned time is the one
    // that was in force. A request for 5 ms is then raised to 10, one for 60000 lowered to 50000.
    int32_t previous = dns_timeout();
    if (ms > 0) g_timeout_ms = std::clamp<int32_t>(ms, 10, 50000);
    return previous;
}

bool set_dns_option_flag(bool on) { return std::exchange(g_option_flag, on); }
bool set_dns_descriptor_flag(bool on) { return std::exchange(g_descriptor_flag, on); }

void set_name_servers(std::span<const uint32_t> servers) {
    // Loading first sets the loaded flag; otherwise the next look-up would load the kernel's list
    // over the one given here.
    load_name_servers();
    g_server_count = std::min(servers.size(), kNameServers);
    std::copy_n(servers.begin(), g_server_count, g_servers);
}

void set_hosts_file(const char* path) { net_copy_cut(g_hosts_path, sizeof g_hosts_path, path ? path : ""); }

std::span<const uint32_t> name_servers() { return {g_servers, g_server_count}; }

// Clearing the flags makes the next look-up read the kernel's items again. The query id is not
// reset and runs on.
void resolver_forget_for_tests() {
    resolver_state::clear_result();
    g_servers_loaded = g_domains_loaded = g_own_known = false;
    g_server_count = g_domain_count = 0;
    g_hosts_path[0] = '\0';
    g_timeout_ms = 0;
    g_option_flag = g_descriptor_flag = false;
}

uint32_t dns_lookup(const char* name, char* canonical, size_t size) {
    resolver_state::clear_result();
    char text[kDnsNameTextMax + 1];
    net_copy_cut(text, sizeof text, name);
    if (uint32_t a = parse_address(text)) {
        net_copy_cut(canonical, size, name);
        return a;
    }
    if (load_name_servers() == 0) {
        kernel_error = KERR_NO_SERVERS;
        return 0;
    }
    // A dotted name is asked as it stands. A name without a dot is asked only with the search
    // domains added, or bare when there are none: "alpha" with d1 and d2 is asked as alpha.d1,
    // then alpha.d2, before the next server gets its turn.
    const bool dotted = has_dot(name);
    const size_t domains = dotted ? 0 : static_cast<size_t>(load_search_domains());
    for (size_t s = 0; s < g_server_count; ++s) {
        const uint32_t server = g_servers[s];
        bool answered = false;
        if (domains) {
            for (size_t i = 0; i < domains && !answered; ++i) {
                char full[kDnsNameTextMax + 1];
                int n = std::snprintf(full, sizeof full, "%s.%s", name, g_domains[i]);
                // A name that would be cut is skipped, since a shortened one would ask for a
                // different host.
                if (n < 0 || static_cast<size_t>(n) >= sizeof full) continue;
                if (dns_query(full, server, canonical, size, DNS_TYPE_A) == 0) answered = true;
                else if (kernel_error == KERR_PROTOCOL_NOT_ACTIVE) return 0;
                else if (kernel_error == KERR_NOT_LISTENING) break;  // send failed: next server
            }
        } else {
            answered = dns_query(name, server, canonical, size, DNS_TYPE_A) == 0;
        }
        if (!answered) continue;
        const uint32_t chosen = choose_address();
        // The record then shows the name the caller used beside the canonical one; a difference in
        // case alone adds no alias.
        if (canonical && ::strcasecmp(canonical, name) != 0) resolver_state::set_first_alias(name);
        promote(s);
        return chosen;
    }
    // Replaces whatever error the last query left, so callers see one result for all servers
    // failing.
    kernel_error = KERR_HOST_UNKNOWN;
    return 0;
}

int dns_reverse_lookup(uint32_t address, char* name, size_t size) {
    uint8_t b[4];
    std::memcpy(b, &address, 4);
    char reversed[kReverseNameMax + 1];
    std::snprintf(reversed, sizeof reversed, "%u.%u.%u.%u", b[3], b[2], b[1], b[0]);
    char query[kReverseNameMax + 32];
    std::snprintf(query, sizeof query, "%s.IN-ADDR.ARPA", reversed);
    if (load_name_servers() == 0) {
        kernel_error = KERR_NO_SERVERS;
        return -1;
    }
    for (size_t s = 0; s < g_server_count; ++s) {
        if (dns_query(query, g_servers[s], name, size, DNS_TYPE_PTR) == 0) {
            promote(s);
            kernel_error = KERR_NO_ERROR;
            return 0;
        }
    }
    kernel_error = KERR_HOST_UNKNOWN;
    return -1;
}

// Tries the cheapest source first: a numeric text, then the hosts file, then DNS. Any failure in
// the hosts file, not just a missing name, leads on to DNS.
uint32_t resolve_host(const char* name, char* canonical, size_t size) {
    if (!name || !*name) {
        kernel_error = KERR_HOST_UNKNOWN;
        return 0;
    }
    // parse_address_text cuts its argument in place, so it works on a copy and the caller's name
    // stays whole for the later steps.
    char text[kDnsNameTextMax + 1];
    net_copy_cut(text, sizeof text, name);
    if (uint32_t a = parse_address_text(text)) {
        resolver_state::clear_result();
        resolver_state::add_address(a);
        net_copy_cut(canonical, size, name);
        return a;
    }
    if (uint32_t a = hosts_lookup_name(name, canonical, size)) return a;
    return dns_lookup(name, canonical, size);
}

int address_to_name(uint32_t address, char* name, size_t size) {
    // 0 is the failure value of the forward look-ups, so it is turned away before any source is
    // asked.
    if (address == 0) {
        kernel_error = KERR_HOST_UNKNOWN;
        return -1;
    }
    if (hosts_lookup_address(address, name, size) == 0) return 0;
    return dns_reverse_lookup(address, name, size);
}
