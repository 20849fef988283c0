#include "dos_text_mode.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace dos {

namespace {

// The word-at-a-time scans take a word's first byte as its lowest.
static_assert(std::endian::native == std::endian::little);

// A word with a high bit in each byte of w that equals the byte b; its
// lowest set bit marks the first such byte exactly (higher ones may be
// false, which the callers never use).
uint64_t bytes_equal(uint64_t w, unsigned char b) {
    const uint64_t x = w ^ (0x0101010101010101ull * b);
    return (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
}

// Copies the eight bytes at in to out and returns how many of them come
// before the first byte b (8 when none is b): a scan and a copy of a word
// at once, of which the caller keeps as much as it takes.
int copy_word_until(const unsigned char* in, unsigned char* out, unsigned char b) {
    uint64_t w;
    std::memcpy(&w, in, 8);
    std::memcpy(out, &w, 8);
    const uint64_t found = bytes_equal(w, b);
    return found ? std::countr_zero(found) / 8 : 8;
}

}  // namespace

size_t text_compact(const unsigned char* in, size_t len, unsigned char* out, size_t& produced) {
    const unsigned char* p = in;
    const unsigned char* end = len ? in + len - 1 : in;
    unsigned char* o = out;
    while (p < end) {
        // Eight bytes up to the next CR at once; o + 8 never passes out +
        // len, since o never runs ahead of p and p + 8 stays within end.
        if (end - p >= 8) {
            const int k = copy_word_until(p, o, '\r');
            p += k;
            o += k;
            if (k == 8) continue;
        }
        // One byte, kept unless it is the CR of a CR LF pair.
        const unsigned char c = *p++;
        *o = c;
        o += !(c == '\r' && *p == '\n');
    }
    produced = static_cast<size_t>(o - out);
    return static_cast<size_t>(p - in);
}

size_t text_expand(const unsigned char* in, size_t n, unsigned char* out) {
    unsigned char* o = out;
    size_t i = 0;
    while (i < n) {
        // Eight bytes up to the next LF at once; o is at most 2i bytes
        // into out, so its eight fit in the 2n.
        if (n - i >= 8) {
            const int k = copy_word_until(in + i, o, '\n');
            i += static_cast<size_t>(k);
            o += k;
            if (k == 8) continue;
        }
        // One byte, a CR put down before it and kept only before a LF.
        const unsigned char c = in[i++];
        *o = '\r';
        o += c == '\n';
        *o++ = c;
    }
    return static_cast<size_t>(o - out);
}

}  // namespace dos
