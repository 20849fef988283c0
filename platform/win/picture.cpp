/*
 * Turns surfaces into PNG files and PNG files back into pixels, with cairo doing the encoding. The
 * bitmap and device context forms find a surface and an area under the GDI lock and pass both to
 * picture_write, which clips, copies and saves. picture_read goes the other way and keeps the same
 * 0x00RRGGBB layout, so what was written can be compared pixel by pixel.
 */
#include "picture.h"

#include "gdi_dc_state.h"
#include "gdi_object_kinds.h"
#include "gdi_rect.h"

#include <cairo.h>
#include <unistd.h>

#include <system_error>

namespace gdi {

bool picture_write(const Surface& s, const RECT& area, const std::filesystem::path& path) {
    // An area that reaches beyond the surface is cut to it; if nothing remains, no file is made.
    RECT a = rect_intersect(area, RECT{0, 0, s.width(), s.height()});
    if (rect_empty(a)) return false;
    int w = a.right - a.left, h = a.bottom - a.top;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return false;
    }
    unsigned char* data = cairo_image_surface_get_data(out);
    int stride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by cairo's own stride, which need not be the width times four.
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<long>(y) * stride);
        const Pixel* src = s.row(a.top + y);
        for (int x = 0; x < w; ++x) row[x] = src[a.left + x] & 0xFFFFFFu;
    }
    // Cairo has to be told that its pixels were changed behind its back.
    cairo_surface_mark_dirty(out);
    std::filesystem::path tmp = path;
    // The process id keeps two processes that write the same picture out of each other's temporary
    // file.
    tmp += ".tmp" + std::to_string(::getpid());
    bool ok = cairo_surface_write_to_png(out, tmp.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(out);
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(tmp, path, ec);
        ok = !ec;
    }
    // Covers a failed write and a failed rename alike; the result is already settled, so reusing
    // ec loses nothing.
    if (!ok) std::filesystem::remove(tmp, ec);
    return ok;
}

bool picture_of_bitmap(HBITMAP bitmap, const std::filesystem::path& path) {
    Lock lock(mutex());
    auto b = table_get_as<BitmapObject>(bitmap);
    if (!b) return false;
    return picture_write(*b->surface, RECT{0, 0, b->surface->width(), b->surface->height()}, path);
}

bool picture_of_dc(HDC dc, const std::filesystem::path& path) {
    Lock lock(mutex());
    auto d = dc_of(dc);
    if (!d || !d->surface) return false;
    RECT area = d->bounds;
    // Moves the area from the context's coordinates to the surface's: 0,0,100,50 with the origin
    // 4,23 becomes 4,23,104,73.
    OffsetRect(&area, d->origin.x, d->origin.y);
    return picture_write(*d->surface, area, path);
}

COLORREF Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    // The cast comes before the multiplication so that the index is not computed in int.
    return colour_of(pixels[static_cast<size_t>(y) * width + x]);
}

Picture picture_read(const std::filesystem::path& path) {
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        p.pixels.resize(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<long>(y) * stride);
            for (int x = 0; x < p.width; ++x) p.pixels[static_cast<size_t>(y) * p.width + x] = row[x] & 0xFFFFFFu;
        }
    }
    // Needed after a failure too: cairo then returns an error surface, not null, and destroying it
    // does no harm.
    cairo_surface_destroy(s);
    return p;
}

}  // namespace gdi
