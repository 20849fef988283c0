// Small encoders of the RPC client: XDR strings (RFC 4506 4.11), the
// pcnfsd scramble, and the tools' signed decimal reader.
#include <cstring>

#include "byte_cursor.h"
#include "rpc_client.h"

namespace {

int put_counted(std::span<const uint8_t> bytes, std::span<uint8_t> out) {
    const size_t padded = (bytes.size() + 3) & ~size_t{3};
    ByteWriter w(out);
    w.put_be32(static_cast<uint32_t>(bytes.size()));
    w.put_bytes(bytes);
    w.put_zeros(padded - bytes.size());
    return w.ok() ? static_cast<int>(padded) : -1;
}

}  // namespace

int xdr_put_string(const char* text, std::span<uint8_t> out, size_t max) {
    const size_t len = text ? ::strnlen(text, max) : 0;
    return put_counted(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), len), out);
}

int pcnfsd_scramble(const char* text, std::span<uint8_t> out) {
    // The published pcnfsd protocol hides user names and passwords from a
    // casual look at the wire: each byte XOR 5Bh, kept to 7 bits. It is no
    // protection against anyone who reads the protocol.
    uint8_t buf[net_limits::kPcnfsdStringMax];
    size_t len = text ? ::strnlen(text, sizeof buf) : 0;
    for (size_t i = 0; i < len; ++i) buf[i] = static_cast<uint8_t>((text[i] ^ 0x5B) & 0x7F);
    int n = put_counted(std::span<const uint8_t>(buf, len), out);
    std::memset(buf, 0, sizeof buf);
    return n < 0 ? -1 : n + 4;
}

int parse_signed_decimal(const char* text, size_t len, int16_t* out) {
    auto is_end = [&](size_t i) {
        if (i >= len) return true;
        char c = text[i];
        return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ';
    };
    *out = 0;
    if (len == 0 || !text) return 1;
    size_t i = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        i = 1;
        if (is_end(i)) return 1;  // nothing after the sign
    }
    long value = 0;
    while (!is_end(i)) {
        char c = text[i];
        if (c < '0' || c > '9') return 1;
        value = value * 10 + (c - '0');
        if (value > 32768) return 1;
        ++i;
    }
    if (!negative && value > 32767) return 1;
    *out = static_cast<int16_t>(negative ? -value : value);
    return 0;
}
