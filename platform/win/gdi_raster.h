// The raster engine under every drawing call: raster operations on pixels
// of a surface, inside a clip region. A ternary operation (BitBlt, PatBlt)
// combines pattern P, source S and destination D bit by bit through the
// truth table in bits 16 to 23 of its code (bit P*4 + S*2 + D); a binary
// one (pens and shape interiors, SetROP2) combines P and D through the
// table R2 - 1 (bit P*2 + D).
#pragma once

#include "gdi_dc_state.h"
#include "gdi_surface.h"

#include <cstdint>
#include <vector>

namespace gdi {

constexpr std::uint8_t rop3_index(DWORD rop) { return static_cast<std::uint8_t>(rop >> 16); }
constexpr bool rop_uses_source(std::uint8_t i) { return (((i >> 2) ^ i) & 0x33) != 0; }
constexpr bool rop_uses_pattern(std::uint8_t i) { return (((i >> 4) ^ i) & 0x0F) != 0; }

Pixel rop3(std::uint8_t index, Pixel p, Pixel s, Pixel d);
Pixel rop2(int mode, Pixel p, Pixel d);

// What a brush paints in one context, in the destination's pixels: a solid
// pixel or an 8 x 8 pattern whose (0, 0) lies at the brush origin, counted
// from the context's device origin.
struct Paint {
    bool none = false;
    bool patterned = false;
    Pixel solid = 0;
    Pixel cells[64] = {};
    int org_x = 0;
    int org_y = 0;
    Pixel at(int x, int y) const {
        if (!patterned) return solid;
        int px = ((x - org_x) % 8 + 8) % 8, py = ((y - org_y) % 8 + 8) % 8;
        return cells[py * 8 + px];
    }
};

// A brush as the context paints it now (text and background colours for a
// monochrome pattern); a handle that is no brush paints nothing.
Paint paint_of(const Dc& dc, HBRUSH brush);
Paint solid_paint(const Surface& dst, COLORREF colour);

// Where a blit reads: pixel (x, y) of the destination takes source pixel
// (x + dx, y + dy), converted between formats as BitBlt does (a colour
// source into a monochrome destination: the source context's background
// colour is white, all else black; a monochrome source into a colour one:
// black is the destination's text colour, white its background colour).
struct Source {
    const Surface* surface = nullptr;
    int dx = 0;
    int dy = 0;
    bool to_mono = false;
    Pixel src_bk = 0;
    bool from_mono = false;
    Pixel fg = 0;
    Pixel bg = 0;
    Pixel at(int x, int y) const;
};
Source source_of(const Dc& dst, const Surface& src, Pixel src_bk, int dx, int dy);

// D = rop(P, S, D) over every pixel of `area` (surface coordinates) that
// lies in `clip` (and, with a source, whose source pixel exists).
void raster(Surface& dst, const Region& clip, RECT area, std::uint8_t rop, const Paint* p, const Source* s);
// D = rop2(P, D) over the area, for shape interiors.
void raster2(Surface& dst, const Region& clip, RECT area, int mode, const Paint& p);

// A coverage mask in surface coordinates (1 byte a pixel, non-zero: covered).
struct Mask {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    std::vector<std::uint8_t> bits;
    bool covered(int px, int py) const {
        px -= x;
        py -= y;
        return px >= 0 && py >= 0 && px < w && py < h && bits[static_cast<size_t>(py) * w + px] != 0;
    }
};
void raster_mask(Surface& dst, const Region& clip, const Mask& m, int mode, const Paint& p);

// Single pixels for lines: the clip's rectangles are tested in turn.
class PixelWriter {
public:
    PixelWriter(Surface& dst, const Region& clip, int mode) : dst_(dst), clip_(clip.rects()), mode_(mode) {}
    void put(int x, int y, Pixel p);

private:
    Surface& dst_;
    std::vector<RECT> clip_;
    int mode_;
};

}  // namespace gdi
