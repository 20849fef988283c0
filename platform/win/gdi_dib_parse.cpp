/*
 * Turns the bytes of a packed DIB or a BMP file into a checked view, and reads single pixels from
 * it. Both entry points go through parse, which works front to back: header, sides, depth, colour
 * table or masks, then the bits. The view borrows the caller's bytes, so they must outlive it.
 * dib_pixel tests neither x and y nor the view, so it needs one whose parse returned none.
 */
#include "gdi_dib.h"

#include <cstring>

namespace gdi {
namespace {

// Bounds the size arithmetic: at 32 bits a pixel a row takes at most 65536 bytes and the picture
// 2^30, which fits even a 32-bit size_t.
constexpr int kMaxSide = 16384;

std::uint32_t u32(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t u16(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Reads the header and the colour table; `bits_at` is where the bits begin
// when the caller knows better (a BMP file's offset), 0 otherwise.
DibError parse(std::span<const std::uint8_t> b, size_t bits_at, DibView& out) {
    out = DibView{};
    if (b.size() < 12) return DibError::too_short;
    std::uint32_t size = u32(b, 0);
    long w = 0, h = 0;
    int planes = 0;
    std::uint32_t used = 0;
    size_t entry = 4;
    // The core header has unsigned 16-bit sides, so it is never top-down, and three-byte colours;
    // used stays 0, which gives it a full table.
    if (size == 12) {
        w = u16(b, 4);
        h = u16(b, 6);
        planes = u16(b, 8);
        out.bit_count = u16(b, 10);
        entry = 3;
    } else if (size >= 40 && size <= 124) {
        if (b.size() < size) return DibError::too_short;
        w = static_cast<std::int32_t>(u32(b, 4));
        h = static_cast<std::int32_t>(u32(b, 8));
        planes = u16(b, 12);
        out.bit_count = u16(b, 14);
        out.compression = u32(b, 16);
        used = u32(b, 32);
    } else {
        return DibError::bad_header;
    }
    if (planes != 1) return DibError::bad_header;
    // h is bounded before it is negated below, so the most negative 32-bit value never reaches the
    // minus.
    if (w <= 0 || h == 0 || w > kMaxSide || h > kMaxSide || h < -kMaxSide) return DibError::bad_size;
    out.width = static_cast<int>(w);
    out.top_down = h < 0;
    out.height = static_cast<int>(h < 0 ? -h : h);
    int bc = out.bit_count;
    if (bc != 1 && bc != 4 && bc != 8 && bc != 16 && bc != 24 && bc != 32) return DibError::unsupported;
    bool fields = out.compression == BI_BITFIELDS;
    if (out.compression != BI_RGB && !(fields && (bc == 16 || bc == 32))) return DibError::unsupported;
    size_t at = size;
    if (bc <= 8) {
        size_t most = size_t{1} << bc;
        size_t n = used == 0 ? most : used;
        // A count beyond the depth's range is cut: 300 colours at 8 bits read as 256, and the bits
        // are looked for after those 256.
        if (n > most) n = most;
        if (b.size() < at + n * entry) return DibError::too_short;
        for (size_t i = 0; i < n; ++i) {
            size_t p = at + i * entry;
            out.colours.push_back((static_cast<std::uint32_t>(b[p + 2]) << 16) |
                                  (static_cast<std::uint32_t>(b[p + 1]) << 8) | b[p]);
        }
        at += n * entry;
    } else if (fields) {
        // Masks follow a 40-byte header; the larger headers hold them inside.
        size_t m = size == 40 ? at : 40;
        // The header size test does not cover this: with a 44-byte header the data may end before
        // byte 52, where the masks end.
        if (b.size() < m + 12) return DibError::too_short;
        for (int i = 0; i < 3; ++i) out.masks[i] = u32(b, m + 4 * i);
        if (size == 40) at += 12;
    } else if (bc == 16) {
        out.masks[0] = 0x7C00;
        out.masks[1] = 0x03E0;
        out.masks[2] = 0x001F;
    } else {
        out.masks[0] = 0xFF0000;
        out.masks[1] = 0x00FF00;
        out.masks[2] = 0x0000FF;
    }
    if (bits_at) at = bits_at;
    // Rows round up to 4 bytes: 9 pixels of 1 bit give (9 + 31) / 32 * 4 = 4, and 3 pixels of 24
    // bits give 12.
    out.stride = ((static_cast<size_t>(out.width) * bc + 31) / 32) * 4;
    size_t need = out.stride * static_cast<size_t>(out.height);
    // at is compared first because the unsigned subtraction would wrap if it lay past the end.
    if (at > b.size() || b.size() - at < need) return DibError::bits_missing;
    out.bits = b.subspan(at, need);
    return DibError::none;
}

// A mask's field scaled to 8 bits.
std::uint32_t field(std::uint32_t v, std::uint32_t mask) {
    // An empty mask has no set bit for the loop below to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    std::uint32_t m = mask >> shift;
    std::uint32_t x = (v & mask) >> shift;
    // Rounds to the nearest: 16 in a 5-bit field gives (16 * 255 + 15) / 31 = 132.
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(x) * 255 + m / 2) / m);
}

}  // namespace

DibError parse_packed_dib(std::span<const std::uint8_t> bytes, DibView& out) { return parse(bytes, 0, out); }

DibError parse_bmp_file(std::span<const std::uint8_t> bytes, DibView& out) {
    out = DibView{};
    if (bytes.size() < 14 + 12) return DibError::too_short;
    if (bytes[0] != 'B' || bytes[1] != 'M') return DibError::bad_header;
    std::uint32_t offset = u32(bytes, 10);
    // At least 26 here means at least 12 after the subtraction, so parse never mistakes the offset
    // for the 0 that means none was given.
    if (offset < 14 + 12 || offset > bytes.size()) return DibError::bits_missing;
    return parse(bytes.subspan(14), offset - 14, out);
}

std::uint32_t dib_pixel(const DibView& d, int x, int y) {
    size_t row = static_cast<size_t>(d.top_down ? y : d.height - 1 - y);
    const std::uint8_t* r = d.bits.data() + row * d.stride;
    auto colour = [&](size_t i) -> std::uint32_t { return i < d.colours.size() ? d.colours[i] : 0; };
    switch (d.bit_count) {
    case 1: return colour((r[x / 8] >> (7 - x % 8)) & 1);
    case 4: return colour((r[x / 2] >> ((x % 2) ? 0 : 4)) & 0xF);
    case 8: return colour(r[x]);
    case 16: {
        std::uint32_t v = static_cast<std::uint32_t>(r[2 * x] | (r[2 * x + 1] << 8));
        return (field(v, d.masks[0]) << 16) | (field(v, d.masks[1]) << 8) | field(v, d.masks[2]);
    }
    case 24: return (static_cast<std::uint32_t>(r[3 * x + 2]) << 16) | (static_cast<std::uint32_t>(r[3 * x + 1]) << 8) | r[3 * x];
    case 32: {
        const std::uint8_t* p = r + 4 * x;
        std::uint32_t v = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        return (field(v, d.masks[0]) << 16) | (field(v, d.masks[1]) << 8) | field(v, d.masks[2]);
    }
    default: return 0;
    }
}

}  // namespace gdi
