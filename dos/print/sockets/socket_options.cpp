// setsockopt and getsockopt: option bits kept in the record, and the few
// options that become kernel options.
#include <bit>
#include <cstring>

#include "socket_table.h"

namespace ks {
namespace {

// The option-word bits that set, clear and report alike.
constexpr uint16_t kPlainBits = KS_SO_DEBUG | KS_SO_ACCEPTCONN | KS_SO_REUSEADDR | KS_SO_OOBINLINE;
// The options ks_getsockopt answers with a plain 1 or 0. KS_SO_LINGER is left out because its
// answer also carries the seconds.
constexpr uint16_t kReportedBits = kPlainBits | KS_SO_KEEPALIVE | KS_SO_DONTROUTE | KS_SO_BROADCAST |
                                   KS_SO_DONTLINGER;
// Accepted without effect: SO_SNDBUF and 0x1003 to 0x1007.
bool no_effect(int option) { return option == KS_SO_SNDBUF || (option >= 0x1003 && option <= 0x1007); }

// A value whose first byte is 0 turns an option off; no value turns it on.
bool turns_on(const void* value) { return !value || *static_cast<const uint8_t*>(value) != 0; }

void set_bit(SocketRecord& r, uint16_t bit, bool on) {
    if (on) r.options |= bit;
    else r.options &= ~bit;
}

// index counts 16-bit words, so index 1 reads bytes 2 and 3. The copy allows a value that is not
// aligned.
uint16_t word_at(const void* value, int index) {
    uint16_t w;
    std::memcpy(&w, static_cast<const uint8_t*>(value) + 2 * index, 2);
    return w;
}

// The kernel's buffer size (item 18h) as UDP and raw sockets count their
// receive buffers, asked once; 0 when the kernel gives none.
int packet_size(const SocketRecord& r) {
    RunState& run = run_state();
    // A negative size means not asked yet. A failed query is stored as 0, so the kernel is not
    // asked a second time.
    if (run.buffer_size < 0) {
        uint8_t item[10] = {};
        uint16_t len = sizeof item;
        // The size comes low byte first: 0xDC, 0x05 makes 1500. An answer shorter than those two
        // bytes counts as none.
        run.buffer_size = kernel_get_config(KCFG_BUFFER_SIZE, 0, item, &len) == 0 && len >= 2
                              ? (item[0] | (item[1] << 8))
                              : 0;
    }
    if (run.buffer_size == 0) return 0;
    // For a kernel size of 1500, UDP counts with 1492 and a raw socket with 1500. Callers refuse a
    // result of 0 or less, since they divide or multiply by it.
    return r.type == kUdp ? run.buffer_size - 8 : run.buffer_size;
}

int set_receive_buffer(SocketRecord& r, const void* value, int length) {
    if (!value) return fail(KS_EINVAL);
    // Four bytes or more are read as a 32-bit number, low word first: words 0x2000 and 0x0001 make
    // 0x12000. A shorter value is read as one word.
    uint32_t bytes = length >= 4 ? word_at(value, 0) | (uint32_t(word_at(value, 1)) << 16) : word_at(value, 0);
    uint32_t amount = bytes;
    // TCP passes the bytes on as they are, while the other types pass a number of packet buffers,
    // rounded up so that the room is never less than asked for: 4000 bytes at 1492 each give (4000
    // + 1491) / 1492 = 3.
    if (r.type != kTcp) {
        int size = packet_size(r);
        if (size <= 0) return fail(KS_EINVAL);
        amount = (bytes + size - 1) / size;
    }
    if (net_set_option(r.descriptor, r.type, kOptReceiveBuffers, amount, 2) < 0) return fail(KS_EINVAL);
    return 0;
}

int set_socket_level(SocketRecord& r, int option, const void* value, int length) {
    const bool on = turns_on(value);
    switch (option) {
        // These four live only in the record and need no kernel call; ks_bind, for one, reads
        // KS_SO_REUSEADDR there.
        case KS_SO_DEBUG:
        case KS_SO_ACCEPTCONN:
        case KS_SO_REUSEADDR:
        case KS_SO_OOBINLINE: set_bit(r, static_cast<uint16_t>(option), on); return 0;
        case KS_SO_KEEPALIVE:
        case KS_SO_DONTROUTE: {
            if (option == KS_SO_KEEPALIVE && r.type != kTcp) return fail(KS_EOPNOTSUPP);
            const int kernel_option = option == KS_SO_KEEPALIVE ? kOptKeepAlive : kOptDontRoute;
            // The kernel is asked first, so a refusal leaves the record's bit as it was and the
            // two do not drift apart.
            if (net_set_option(r.descriptor, r.type, kernel_option, on ? 1 : 0, 2) < 0) return fail(-1);
            set_bit(r, static_cast<uint16_t>(option), on);
            return 0;
        }
        case KS_SO_BROADCAST:
            if (r.type == kTcp) return fail(KS_EOPNOTSUPP);
            set_bit(r, KS_SO_BROADCAST, on);
            return 0;
        case KS_SO_DONTLINGER:
            if (r.type != kTcp) return fail(KS_EOPNOTSUPP);
            // KS_SO_LINGER is cleared whichever way this option goes, so turning it off leaves
            // both bits clear.
            r.options &= ~KS_SO_LINGER;
            set_bit(r, KS_SO_DONTLINGER, on);
            return 0;
        // The value is two words, an on/off switch and the seconds. The two linger bits are set as
        // opposites here.
        case KS_SO_LINGER: {
            if (r.type != kTcp) return fail(KS_EOPNOTSUPP);
            if (!value) return fail(KS_EINVAL);
            if (length < 4) return fail(KS_ENOBUFS);
            const bool linger = word_at(value, 0) != 0;
            set_bit(r, KS_SO_LINGER, linger);
            set_bit(r, KS_SO_DONTLINGER, !linger);
            const uint16_t seconds = word_at(value, 1);
            // The time is kept in one byte, so 300 becomes 255 and does not wrap to 44. It is
            // stored even when lingering is turned off.
            r.linger = static_cast<uint8_t>(seconds > 255 ? 255 : seconds);
            return 0;
        }
        case KS_SO_RCVBUF: return set_receive_buffer(r, value, length);
        default: return no_effect(option) ? 0 : fail(KS_EINVAL);
    }
}

void put_word(void* value, int* length, int16_t v) {
    std::memcpy(value, &v, 2);
    *length = 2;
}

// A bit option reports 1 or 0 and fails with ENOPROTOOPT when it is clear.
int report_bit(const SocketRecord& r, uint16_t bit, void* value, int* length) {
    const bool on = (r.options & bit) != 0;
    // Written before the failure is reported, so a caller that gets -1 for a clear bit still finds
    // 0 in its value.
    put_word(value, length, on ? 1 : 0);
    return on ? 0 : fail(KS_ENOPROTOOPT);
}

int get_receive_buffer(const SocketRecord& r, void* value, int* length) {
    uint32_t answer = net_get_option(r.descriptor, r.type, kOptReceiveBuffers, 0, nullptr, 2);
    // All bits set is the kernel call's failure answer and not a size.
    if (answer == 0xFFFFFFFFu) return fail(KS_EINVAL);
    uint32_t bytes = answer;
    if (r.type != kTcp) {
        int size = packet_size(r);
        if (size <= 0) return fail(KS_EINVAL);
        // Turns the kernel's buffer count back into bytes, so 3 buffers of 1492 read as 4476 even
        // if 4000 were asked for. A count of 0 is taken as 4 buffers, here 5968 bytes.
        bytes = (answer == 0 ? 4 : answer) * static_cast<uint32_t>(size);
    }
    if (*length >= 4) {
        std::memcpy(value, &bytes, 4);
        *length = 4;
    } else {
        // A caller with less than four bytes of room gets a signed word, held at 32767 so that a
        // larger size does not turn negative.
        put_word(value, length, static_cast<int16_t>(bytes > 0x7FFF ? 0x7FFF : bytes));
    }
    return 0;
}

}  // namespace
}  // namespace ks

using namespace ks;

int ks_setsockopt(int s, int level, int option, const void* value, int length) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (level == KS_SOL_SOCKET) return set_socket_level(*r, option, value, length);
    if (level == KS_IPPROTO_TCP) {
        if (option != KS_TCP_PUSH) return fail(KS_EINVAL);
        if (r->type != kTcp) return fail(KS_EOPNOTSUPP);
        // The push bit shares the record's option word with the socket-level options.
        set_bit(*r, KS_TCP_PUSH, turns_on(value));
        return 0;
    }
    return fail(KS_EINVAL);
}

int ks_getsockopt(int s, int level, int option, void* value, int* length) {
    SocketRecord* r = lookup(s);
    if (!r) return -1;
    if (!value || !length) return fail(KS_EFAULT);
    if (level == KS_IPPROTO_TCP) {
        if (option != KS_TCP_PUSH) return fail(KS_EINVAL);
        if (r->type != kTcp) return fail(KS_EOPNOTSUPP);
        return report_bit(*r, KS_TCP_PUSH, value, length);
    }
    if (level != KS_SOL_SOCKET) return fail(KS_EINVAL);
    // Only a single known bit goes this way; a number that combines several, such as KS_SO_DEBUG |
    // KS_SO_REUSEADDR, is not answered as a bit option.
    if (option > 0 && option < 0x1000 && (option & kReportedBits) == option && std::has_single_bit(unsigned(option)))
        return report_bit(*r, static_cast<uint16_t>(option), value, length);
    switch (option) {
        case KS_SO_LINGER: {
            if (r->type != kTcp) return fail(KS_EOPNOTSUPP);
            const bool on = (r->options & KS_SO_LINGER) != 0;
            // The room is checked before anything is written, so a short buffer stays untouched.
            if (*length < static_cast<int>(sizeof(ks_linger))) return fail(KS_ENOBUFS);
            ks_linger l;
            l.l_onoff = on ? 1 : 0;
            l.l_linger = r->linger;
            std::memcpy(value, &l, sizeof l);
            *length = sizeof l;
            // As with the bit options, the structure is filled in even when lingering is off and
            // the call fails.
            return on ? 0 : fail(KS_ENOPROTOOPT);
        }
        case KS_SO_TYPE:
            put_word(value, length, r->type == kTcp ? KS_SOCK_STREAM : r->type == kUdp ? KS_SOCK_DGRAM : KS_SOCK_RAW);
            return 0;
        case KS_SO_RCVBUF: return get_receive_buffer(*r, value, length);
        default:
            // Options that were accepted without effect have no value to give: the call succeeds,
            // and the length of 0 tells the caller that nothing was written.
            if (no_effect(option)) {
                *length = 0;
                return 0;
            }
            return fail(KS_EINVAL);
    }
}
