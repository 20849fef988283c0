// Domain names in DNS messages (RFC 1035 3.1 and 4.1.4).
#include <cstring>

#include "resolver.h"

using net_limits::kDnsLabelMax;
using net_limits::kDnsNameTextMax;
using net_limits::kDnsPointerHops;

// Writes each label behind its length byte and a zero at the end, and returns the bytes written:
// a.b becomes 1 a 1 b 0, so 5. A return of 0 means refused, though out may be partly filled by
// then.
size_t dns_encode_name(const char* name, std::span<uint8_t> out) {
    size_t pos = 0;
    const char* p = name;
    while (*p) {
        const char* dot = std::strchr(p, '.');
        size_t len = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
        // An empty label comes from a leading or doubled dot; its zero length would end the name
        // early.
        if (len == 0 || len > kDnsLabelMax) return 0;
        // Room for the length byte, the label and the closing zero.
        if (pos + 1 + len + 1 > out.size()) return 0;
        out[pos++] = static_cast<uint8_t>(len);
        std::memcpy(out.data() + pos, p, len);
        pos += len;
        if (!dot) break;
        p = dot + 1;  // a trailing dot names the root and ends the name
    }
    if (pos + 1 > out.size()) return 0;
    out[pos++] = 0;
    if (pos > kDnsNameTextMax + 1) return 0;
    return pos;
}

// Returns the bytes the name takes at offset, not the length of the text, so that a caller can
// skip to the field behind it. 0 means a broken name, and out is then untouched.
size_t dns_decode_name(std::span<const uint8_t> msg, size_t offset, char* out, size_t size) {
    char text[kDnsNameTextMax + 1];
    size_t text_len = 0;
    size_t pos = offset;
    size_t in_place = 0;  // bytes the name occupies at offset
    bool jumped = false;
    int hops = 0;
    for (;;) {
        if (pos >= msg.size()) return 0;
        const uint8_t len = msg[pos];
        if ((len & 0xC0) == 0xC0) {
            if (pos + 1 >= msg.size()) return 0;
            const size_t target = static_cast<size_t>(((len & 0x3F) << 8) | msg[pos + 1]);
            if (!jumped) in_place += 2;
            jumped = true;
            // Pointers that only lead to pointers add no text, so the length cap would never stop
            // them; the hop count does.
            if (++hops > kDnsPointerHops || target >= msg.size()) return 0;
            pos = target;
            continue;
        }
        if (len & 0xC0) return 0;  // the reserved label kinds 01 and 10
        if (len == 0) {
            if (!jumped) in_place += 1;
            break;
        }
        if (pos + 1 + len > msg.size()) return 0;
        // The dot is counted only between labels, so the first label adds none.
        const size_t need = text_len + (text_len ? 1 : 0) + len;
        if (need > kDnsNameTextMax) return 0;
        if (text_len) text[text_len++] = '.';
        std::memcpy(text + text_len, msg.data() + pos + 1, len);
        text_len += len;
        if (!jumped) in_place += 1 + len;
        pos += 1 + len;
    }
    text[text_len] = '\0';
    // A short buffer cuts the text but does not change the return value.
    if (out && size) {
        size_t n = text_len < size - 1 ? text_len : size - 1;
        std::memcpy(out, text, n);
        out[n] = '\0';
    }
    return in_place;
}
