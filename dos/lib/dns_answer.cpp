// Reading a DNS reply (RFC 1035 4.1): only a reply to the question we asked
// counts, and every record is checked against the bytes received.
#include <strings.h>

#include <cstring>

#include "byte_cursor.h"
#include "kernel_calls.h"
#include "resolver.h"
#include "resolver_state.h"

namespace {

constexpr uint16_t kTypeA = 1;
constexpr uint16_t kTypeCname = 5;
constexpr uint16_t kTypePtr = 12;
constexpr uint16_t kClassIn = 1;
constexpr uint16_t kFlagResponse = 0x8000;

uint16_t wire_type(int type) { return type == DNS_TYPE_PTR ? kTypePtr : kTypeA; }

// Names compare without regard to case (RFC 4343) and to a final dot.
bool same_name(const char* a, const char* b) {
    size_t la = std::strlen(a), lb = std::strlen(b);
    if (la && a[la - 1] == '.') --la;
    if (lb && b[lb - 1] == '.') --lb;
    return la == lb && ::strncasecmp(a, b, la) == 0;
}

int not_ours() {
    kernel_error = KERR_HOST_UNKNOWN;
    return DNS_PARSE_NOT_OURS;
}

}  // namespace

int dns_parse_answer(std::span<const uint8_t> reply, const DnsAsked& asked, char* out, size_t size) {
    resolver_state::clear_result();
    ByteCursor c(reply);
    uint16_t id, flags, qdcount, ancount, nscount, arcount;
    if (!c.fetch_be16(id) || !c.fetch_be16(flags) || !c.fetch_be16(qdcount) || !c.fetch_be16(ancount) ||
        !c.fetch_be16(nscount) || !c.fetch_be16(arcount))
        return not_ours();
    if (id != asked.id || !(flags & kFlagResponse) || qdcount != 1) return not_ours();

    char name[net_limits::kDnsNameTextMax + 1];
    size_t used = dns_decode_name(reply, c.position(), name, sizeof name);
    uint16_t qtype, qclass;
    if (!used || !c.skip(used) || !c.fetch_be16(qtype) || !c.fetch_be16(qclass)) return not_ours();
    if (!same_name(name, asked.name) || qtype != wire_type(asked.type) || qclass != kClassIn) return not_ours();

    bool took_name = false;
    // The owner of the last record taken: a record the walk stops on is not
    // taken, and its owner must not become the answer's canonical name.
    char owner[net_limits::kDnsNameTextMax + 1] = "";
    char record_owner[net_limits::kDnsNameTextMax + 1];
    for (uint16_t i = 0; i < ancount && resolver_state::address_count() < net_limits::kResolverAddresses; ++i) {
        used = dns_decode_name(reply, c.position(), record_owner, sizeof record_owner);
        uint16_t type, klass, rdlength;
        uint32_t ttl;
        std::span<const uint8_t> rdata;
        if (!used || !c.skip(used) || !c.fetch_be16(type) || !c.fetch_be16(klass) || !c.fetch_be32(ttl) ||
            !c.fetch_be16(rdlength) || !c.fetch_view(rdlength, rdata))
            break;  // a record that runs past the bytes received is not used
        if (klass != kClassIn) break;
        if (type == kTypeCname || type == kTypePtr) {
            const size_t at = c.position() - rdlength;
            char target[net_limits::kDnsNameTextMax + 1];
            size_t n = dns_decode_name(reply, at, target, sizeof target);
            if (!n || n > rdlength) break;
            net_copy_cut(out, size, target);
            took_name = true;
            if (type == kTypePtr && asked.type == DNS_TYPE_PTR) {
                kernel_error = KERR_NO_ERROR;
                return DNS_PARSE_OK;
            }
        } else if (type == kTypeA) {
            if (rdlength != 4) break;
            uint32_t a;
            std::memcpy(&a, rdata.data(), 4);
            resolver_state::add_address(a);
            std::memcpy(owner, record_owner, sizeof owner);
        } else {
            break;
        }
    }
    // Success needs what was asked: an address for A, a name for PTR.
    if (asked.type == DNS_TYPE_PTR || resolver_state::address_count() == 0) {
        kernel_error = KERR_HOST_UNKNOWN;
        return DNS_PARSE_EMPTY;
    }
    if (!took_name) net_copy_cut(out, size, owner);
    kernel_error = KERR_NO_ERROR;
    return DNS_PARSE_OK;
}
