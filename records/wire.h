// Fixed-width integer fields for records that cross a process, file or wire
// boundary. Each field is a byte array with accessors, so records built from
// them have no padding, no alignment demands and one byte order per field:
// reading or writing one never depends on the host, and no call site swaps
// bytes by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sk {

// Little-endian 16-bit field.
struct le16 {
    uint8_t b[2];
    constexpr uint16_t get() const { return static_cast<uint16_t>(b[0] | (b[1] << 8)); }
    constexpr int16_t get_signed() const { return static_cast<int16_t>(get()); }
    constexpr void set(uint16_t v) {
        b[0] = static_cast<uint8_t>(v);
        b[1] = static_cast<uint8_t>(v >> 8);
    }
};

// Little-endian 32-bit field.
struct le32 {
    uint8_t b[4];
    constexpr uint32_t get() const {
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    constexpr void set(uint32_t v) {
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    }
};

// Big-endian (network order) 32-bit field: IPv4 addresses, XDR words.
struct be32 {
    uint8_t b[4];
    constexpr uint32_t get() const {
        return (static_cast<uint32_t>(b[0]) << 24) | (static_cast<uint32_t>(b[1]) << 16) |
               (static_cast<uint32_t>(b[2]) << 8) | static_cast<uint32_t>(b[3]);
    }
    constexpr void set(uint32_t v) {
        for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
};

static_assert(sizeof(le16) == 2 && alignof(le16) == 1);
static_assert(sizeof(le32) == 4 && alignof(le32) == 1);
static_assert(sizeof(be32) == 4 && alignof(be32) == 1);

// Writes a big-endian 32-bit value at p (XDR, RFC 4506 section 4.1).
inline void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
inline uint32_t get_be32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
inline void put_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// NUL-terminated text inside a fixed field of N bytes. Reading never runs
// past the field, even when the field holds no NUL; writing cuts the text to
// N - 1 bytes and zero-fills the rest, so a field is never overrun.
template <size_t N>
std::string field_text(const char (&f)[N]) {
    size_t n = 0;
    while (n < N && f[n] != '\0') ++n;
    return std::string(f, n);
}

template <size_t N>
void set_field_text(char (&f)[N], std::string_view s, size_t max_chars = N - 1) {
    size_t n = s.size();
    if (max_chars > N - 1) max_chars = N - 1;
    if (n > max_chars) n = max_chars;
    std::memset(f, 0, N);
    if (n > 0) std::memcpy(f, s.data(), n);
}

}  // namespace sk
