// Pixels: every bitmap and every top-level window keeps its picture in a
// Surface, a cairo image surface of 32-bit pixels (0x00RRGGBB). A surface is
// monochrome (every pixel black or white, as a 1-bit bitmap reads and
// writes) or colour (the display's colours: on a 16- or 256-colour display
// each pixel written is the nearest colour of the palette, gdi_colour.h).
#pragma once

#include "gdi_types.h"

#include <cstdint>
#include <memory>

typedef struct _cairo_surface cairo_surface_t;

namespace gdi {

enum class Format : std::uint8_t { mono, colour };

using Pixel = std::uint32_t;  // 0x00RRGGBB

constexpr Pixel pixel_of(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF colour_of(Pixel p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
constexpr Pixel kBlack = 0x000000;
constexpr Pixel kWhite = 0xFFFFFF;

// Sizes beyond these are refused, so that a wild width or height from a
// program or a file fails cleanly instead of exhausting memory.
constexpr int kMaxSide = 16384;
constexpr long kMaxPixels = 32L * 1024 * 1024;

class Surface {
public:
    // Null when the size is out of range or memory runs out; the pixels
    // start white (mono) or black (colour), as new bitmaps do.
    static std::shared_ptr<Surface> create(int width, int height, Format format);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Format format() const { return format_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Pixel* row(int y);
    const Pixel* row(int y) const;
    Pixel get(int x, int y) const { return row(y)[x] & 0xFFFFFFu; }
    void put(int x, int y, Pixel p) { row(y)[x] = p; }

    // The pixel this surface stores for a colour or an arbitrary pixel value:
    // black or white on a mono surface, the palette's nearest on colour.
    Pixel fit(Pixel p) const;
    Pixel fit_colour(COLORREF c) const { return fit(pixel_of(c & 0xFFFFFFu)); }

    // Around drawing with cairo on this surface's pixels.
    cairo_surface_t* cairo() const { return surface_; }
    void before_cairo();
    void after_cairo();

    // Counts changes, so that a display knows when to show the picture again.
    std::uint64_t serial() const { return serial_; }
    void touched() { ++serial_; }

private:
    Surface() = default;
    int width_ = 0;
    int height_ = 0;
    Format format_ = Format::colour;
    cairo_surface_t* surface_ = nullptr;
    unsigned char* data_ = nullptr;
    int stride_ = 0;
    std::uint64_t serial_ = 0;
};

}  // namespace gdi
