// Numeric address texts as the stack's tools write them, and the
// dotted-quad formatter.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "kernel_calls.h"
#include "resolver.h"

namespace {

// Copying keeps the bytes in memory order, so b[0] is the first address byte on a host of either
// endianness.
uint32_t from_bytes(const uint8_t b[4]) {
    uint32_t v;
    std::memcpy(&v, b, 4);
    return v;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Takes exactly eight hex digits: "7F000001" gives 127.0.0.1. Zero means failure, so "00000000"
// looks the same as a bad text.
uint32_t parse_hex_address(const char* text) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) {
        int hi = hex_digit(text[2 * i]);
        // Returning here on the terminator keeps a short text from being read past its end.
        if (hi < 0) return 0;
        int lo = hex_digit(text[2 * i + 1]);
        if (lo < 0) return 0;
        b[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    if (text[8] != '\0') return 0;
    return from_bytes(b);
}

uint32_t parse_address_parts(const char* text, char separator, int base) {
    unsigned parts[4];
    int count = 0;
    const char* p = text;
    for (;;) {
        if (count == 4) return 0;
        unsigned value = 0;
        int digits = 0;
        while (*p >= '0' && *p < '0' + base) {
            value = value * base + static_cast<unsigned>(*p - '0');
            // Checked at each digit, so a long run of digits cannot overflow value.
            if (value > 255) return 0;
            ++p;
            ++digits;
        }
        if (digits == 0) return 0;
        parts[count++] = value;
        if (*p == '\0') break;
        if (*p != separator) return 0;
        ++p;
    }
    // The parts fill the address from its last byte backwards.
    uint8_t b[4] = {0, 0, 0, 0};
    // With two parts, "10.5" sets b[2] and b[3], giving 0.0.10.5.
    for (int i = 0; i < count; ++i) b[4 - count + i] = static_cast<uint8_t>(parts[i]);
    return from_bytes(b);
}

uint32_t parse_address(const char* text) {
    if (text[0] == '#') return parse_hex_address(text + 1);
    if (!std::isdigit(static_cast<unsigned char>(text[0]))) return 0;
    bool dotted = false;
    for (int i = 1; i <= 3 && text[i - 1] != '\0'; ++i)
        if (text[i] == '.') dotted = true;
    return dotted ? parse_address_parts(text, '.', 10) : parse_address_parts(text, ',', 8);
}

// Cuts the caller's buffer at the first blank; a leading blank leaves it empty, which fails.
uint32_t parse_address_text(char* text) {
    text[std::strcspn(text, " \t\r\n")] = '\0';
    uint32_t a = parse_address(text);
    if (a == 0) kernel_error = KERR_BAD_FORMAT;
    return a;
}

const char* format_dotted_quad(uint32_t address) {
    // Shared by all calls: the next one overwrites the text returned before.
    static char buf[16];
    uint8_t b[4];
    std::memcpy(b, &address, 4);
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
}
