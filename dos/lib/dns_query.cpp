// One DNS question to one server over UDP port 53.
#include <chrono>
#include <cstring>

#include "byte_cursor.h"
#include "kernel_calls.h"
#include "resolver.h"
#include "resolver_state.h"

namespace {

constexpr uint16_t kDnsPort = 53;
constexpr int kDnsLevel = 3;
constexpr uint8_t kDnsAddrFlags = 3;
constexpr uint16_t kRecursionDesired = 0x0100;
// Datagrams that are not the answer to this question (late answers to an
// earlier one, strays) are dropped; this many at most before giving up.
constexpr int kMaxDropped = 16;

void compute_own_network(int d) {
    if (resolver_state::own_network_known()) return;
    uint32_t local = net_get_local_address(d);
    uint32_t mask = 0;
    uint16_t len = 4;
    if (kernel_get_config(KCFG_NETMASK, 0, &mask, &len) != 0 || len != 4) mask = 0;
    resolver_state::set_own_network(mask ? (local & mask) : 0, mask);
}

// The query message: header, the question (RFC 1035 4.1.1, 4.1.2).
size_t build_query(std::span<uint8_t> out, uint16_t id, const char* name, int type) {
    ByteWriter w(out);
    w.put_be16(id);
    w.put_be16(kRecursionDesired);
    w.put_be16(1);
    w.put_be16(0);
    w.put_be16(0);
    w.put_be16(0);
    if (!w.ok()) return 0;
    // The name goes right after the 12 header bytes (six 16-bit fields). A length of 0 from the
    // encoder makes the whole build fail with 0.
    size_t n = dns_encode_name(name, out.subspan(w.position()));
    if (!n) return 0;
    // The encoder wrote into out without moving w, so a second writer has to start behind the
    // name.
    ByteWriter tail(out, w.position() + n);
    // A type other than DNS_TYPE_PTR is asked as an address record (1). The 1 after it is the
    // Internet class.
    tail.put_be16(type == DNS_TYPE_PTR ? 12 : 1);
    tail.put_be16(1);
    return tail.ok() ? tail.position() : 0;
}

}  // namespace

// Once a descriptor is obtained, each way out goes through net_abort, and a new exit must do the
// same.
int dns_query(const char* name, uint32_t server, char* out, size_t size, int type) {
    int d = resolver_state::descriptor_flag() ? net_new_descriptor() : net_get_descriptor();
    if (d < 0) {
        kernel_error = KERR_PROTOCOL_NOT_ACTIVE;
        return -1;
    }
    if (resolver_state::option_flag()) (void)net_set_option(d, kDnsLevel, NET_OPT_11, 0, 0);
    NET_ADDR addr{server, kDnsPort, 0, kDnsAddrFlags};
    int c = net_connect(d, NET_UDP, &addr);
    if (c < 0) {
        net_abort(d);
        kernel_error = KERR_PROTOCOL_NOT_ACTIVE;
        return -1;
    }
    // From here on the value returned by net_connect is the descriptor to use and to abort.
    d = c;
    compute_own_network(d);

    uint8_t query[net_limits::kDnsQueryMax];
    const uint16_t id = resolver_state::next_query_id();
    size_t qlen = build_query(query, id, name, type);
    if (!qlen || net_write_to(d, query, static_cast<int>(qlen), &addr, 0) < 0) {
        net_abort(d);
        kernel_error = KERR_NOT_LISTENING;
        return -1;
    }

    // The whole wait is one DNS time-out, however many strays arrive.
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(dns_timeout());
    DnsAsked asked{id, name, type};
    // The bound allows 17 reads, so the answer may still follow 16 dropped datagrams.
    for (int dropped = 0; dropped <= kMaxDropped; ++dropped) {
        // Each read gets only what remains: with 5000 ms in all and a stray after 1200 ms, the
        // next read waits at most 3800 ms. The cast cuts fractions, so less than one millisecond
        // left counts as expired.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) break;
        uint8_t reply[net_limits::kDnsReplyMax];
        (void)net_set_option(d, kDnsLevel, NET_OPT_RECEIVE_TIMEOUT, static_cast<uint32_t>(left), 4);
        int n = net_read(d, reply, sizeof reply, nullptr, NET_READ_WAIT);
        // A failed read ends the wait and reports KERR_TIMEOUT, just like an expired deadline.
        if (n < 0) break;
        int rc = dns_parse_answer(std::span<const uint8_t>(reply, static_cast<size_t>(n)), asked, out, size);
        // Only a reply that is not ours keeps the loop going; other parse results are final, and a
        // bad one is not retried.
        if (rc == DNS_PARSE_NOT_OURS) continue;
        net_abort(d);
        return rc == DNS_PARSE_OK ? 0 : -1;
    }
    net_abort(d);
    kernel_error = KERR_TIMEOUT;
    return -1;
}
