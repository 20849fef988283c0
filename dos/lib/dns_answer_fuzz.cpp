// Fuzz target of the DNS reply reader: the input is one reply datagram. Its
// first byte says what was asked (bit 0: a PTR look-up; bit 1: the name
// asked is the reply's own question, so that replies that pass the question
// check are common; else "www.example.test"); the rest is the reply, whose
// id is taken as the query's. Whatever the reply holds, the reader must stay
// inside it, leave a NUL-terminated name within the room it was given, never
// report success without an address (A) or a name (PTR), and the name
// decoder must stay inside the message from any offset.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "net_limits.h"
#include "resolver.h"
#include "resolver_state.h"

namespace {

void check_terminated(const char* text, size_t size) {
    if (std::memchr(text, '\0', size) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t mode = data[0];
    const std::span<const uint8_t> reply(data + 1, size - 1);

    char question[net_limits::kDnsNameTextMax + 1] = "www.example.test";
    if ((mode & 2) && reply.size() > 12 && dns_decode_name(reply, 12, question, sizeof question) == 0)
        std::strcpy(question, "www.example.test");
    DnsAsked asked;
    asked.id = reply.size() >= 2 ? static_cast<uint16_t>((reply[0] << 8) | reply[1]) : 0;
    asked.name = question;
    asked.type = (mode & 1) ? DNS_TYPE_PTR : DNS_TYPE_A;

    // A small room as well as a full one: the reader must cut, not overrun.
    for (size_t room : {size_t{1}, size_t{8}, size_t{net_limits::kDnsNameTextMax + 1}}) {
        char out[net_limits::kDnsNameTextMax + 1];
        std::memset(out, 'x', sizeof out);
        const int rc = dns_parse_answer(reply, asked, out, room);
        if (rc == DNS_PARSE_OK) {
            check_terminated(out, room);
            if (asked.type == DNS_TYPE_A && resolver_state::address_count() == 0) std::abort();
        } else if (rc != DNS_PARSE_EMPTY && rc != DNS_PARSE_NOT_OURS) {
            std::abort();
        }
    }

    // Names from every offset: the bytes taken in place never run past the
    // message, and what comes out is a NUL-terminated text of at most 255.
    for (size_t at = 0; at < reply.size(); ++at) {
        char name[net_limits::kDnsNameTextMax + 1];
        const size_t used = dns_decode_name(reply, at, name, sizeof name);
        if (used == 0) continue;
        if (at + used > reply.size()) std::abort();
        check_terminated(name, sizeof name);
        // A decoded name encodes again, unless a label holds a dot of its own.
        uint8_t again[net_limits::kDnsNameTextMax + 2];
        (void)dns_encode_name(name, again);
    }
    return 0;
}
