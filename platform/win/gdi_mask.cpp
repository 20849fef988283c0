/*
 * Runs a caller's drawing on a temporary alpha-only cairo surface and turns the result into a mask
 * of ones and zeros placed at the bounds' corner. The surface and context live only for the call.
 */
#include "gdi_mask.h"

#include "gdi_rect.h"

#include <cairo.h>

namespace gdi {

Mask rasterize(const RECT& bounds, const std::function<void(cairo_t*)>& draw) {
    Mask m;
    int w = bounds.right - bounds.left, h = bounds.bottom - bounds.top;
    // Checked before anything is allocated; the caller gets a default mask.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || static_cast<long>(w) * h > kMaxPixels) return m;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return m;
    }
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Lets the callback draw in surface coordinates: bounds.left lands on column 0.
    cairo_translate(cr, -bounds.left, -bounds.top);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    draw(cr);
    cairo_destroy(cr);
    // Cairo needs the flush before its pixels are read directly.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    m.x = bounds.left;
    m.y = bounds.top;
    m.w = w;
    m.h = h;
    m.bits.resize(static_cast<size_t>(w) * h);
    // Cairo's rows may be padded, so they are read by stride, while the mask is packed at w per
    // row.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.bits[static_cast<size_t>(y) * w + x] = data[y * stride + x] >= 128 ? 1 : 0;
    cairo_surface_destroy(s);
    return m;
}

}  // namespace gdi
