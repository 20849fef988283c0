// Coverage masks drawn with cairo, without anti-aliasing (a pixel is in or
// out, as on a 1990s display), for what is not a rectangle or a one-pixel
// line: wide pens, ellipses, polygon interiors and glyphs.
#pragma once

#include "gdi_raster.h"

#include <functional>

typedef struct _cairo cairo_t;

namespace gdi {

// A mask over `bounds` (surface coordinates); `draw` paints on a cairo
// context whose units are surface pixels, with pixel (x, y) covering
// x .. x + 1. Empty when the bounds are empty or too large.
Mask rasterize(const RECT& bounds, const std::function<void(cairo_t*)>& draw);

}  // namespace gdi
