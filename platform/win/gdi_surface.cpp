/*
 * Creates and owns the cairo image surface behind a Surface and gives direct access to its pixel
 * rows. Direct writes do not change the serial by themselves; after_cairo and touched do.
 */
#include "gdi_surface.h"

#include "gdi_colour.h"

#include <cairo.h>

namespace gdi {

std::shared_ptr<Surface> Surface::create(int width, int height, Format format) {
    // The limits are inclusive: 8192 by 4096 is exactly kMaxPixels and passes, one more row is
    // refused.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        static_cast<long>(width) * height > kMaxPixels)
        return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through the status of a non-null error object, so a null check would
    // miss it.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    std::shared_ptr<Surface> out(new Surface());
    out->width_ = width;
    out->height_ = height;
    out->format_ = format;
    out->surface_ = s;
    out->data_ = cairo_image_surface_get_data(s);
    out->stride_ = cairo_image_surface_get_stride(s);
    Pixel fill = format == Format::mono ? kWhite : kBlack;
    for (int y = 0; y < height; ++y) {
        Pixel* r = out->row(y);
        for (int x = 0; x < width; ++x) r[x] = fill;
    }
    cairo_surface_mark_dirty(s);
    return out;
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

// The stride counts bytes, so it is applied before the cast to Pixel. The caller must keep y in
// range.
Pixel* Surface::row(int y) { return reinterpret_cast<Pixel*>(data_ + static_cast<long>(y) * stride_); }
const Pixel* Surface::row(int y) const {
    return reinterpret_cast<const Pixel*>(data_ + static_cast<long>(y) * stride_);
}

Pixel Surface::fit(Pixel p) const {
    p &= 0xFFFFFFu;
    if (format_ == Format::mono) return nearest_mono(p);
    return nearest_display(p);
}

void Surface::before_cairo() { cairo_surface_flush(surface_); }

void Surface::after_cairo() {
    cairo_surface_mark_dirty(surface_);
    ++serial_;
}

}  // namespace gdi
