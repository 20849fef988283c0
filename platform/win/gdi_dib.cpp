/*
 * Turns device-independent bitmaps into surfaces and draws them. The public calls take a caller's
 * header and bits, which view_of copies into a packed DIB and parses into a DibView; fill_from
 * then writes its pixels into a surface, fitted to that surface's format. SetDIBitsToDevice fills
 * a temporary surface first and copies from it through the clip region.
 */
#include "gdi_dib.h"

#include "gdi_colour.h"
#include "gdi_display_list.h"
#include "gdi_draw.h"
#include "gdi_object_kinds.h"
#include "gdi_raster.h"
#include "gdi_rect.h"

#include <algorithm>

namespace gdi {
namespace {

// Programs hand a header and bits by pointer, without sizes, as Windows
// takes them; they are read as far as the header says (`lines` rows).
bool view_of(const BITMAPINFO* info, const void* bits, UINT lines, DibView& out) {
    if (!info || !bits) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // 40 is the plain BITMAPINFOHEADER and 124 the largest later version; older, shorter headers
    // are refused.
    if (h.biSize < 40 || h.biSize > 124) return false;
    size_t colours = 0;
    if (h.biBitCount <= 8) {
        colours = size_t{1} << h.biBitCount;
        // An 8-bit DIB has 256 table entries unless biClrUsed names fewer. A larger count is
        // ignored.
        if (h.biClrUsed != 0 && h.biClrUsed < colours) colours = h.biClrUsed;
    } else if (h.biCompression == BI_BITFIELDS && h.biSize == 40) {
        // The three colour masks follow a 40-byte header; longer headers have them inside.
        colours = 3;
    }
    // A call may bring only a band of the image: height 100 with 20 lines reads 20 rows.
    LONG height = std::min<LONG>(h.biHeight < 0 ? -h.biHeight : h.biHeight, static_cast<LONG>(lines));
    if (height <= 0) return false;
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits and take 16 bytes.
    size_t stride = ((static_cast<size_t>(std::max<LONG>(h.biWidth, 0)) * h.biBitCount + 31) / 32) * 4;
    // Build one contiguous packed DIB so that the one checked reader serves.
    size_t head = h.biSize + colours * 4;
    // The buffer outlives the call and is refilled by the next view_of on the same thread, so
    // finish with one view before asking for another.
    thread_local std::vector<std::uint8_t> packed;
    packed.assign(head + stride * static_cast<size_t>(height), 0);
    std::copy_n(reinterpret_cast<const std::uint8_t*>(info), head, packed.begin());
    // Byte 8 of the header is biHeight. It is replaced by the number of rows copied, so that the
    // reader expects no more than the buffer holds; the sign stays, as it tells top-down from
    // bottom-up.
    LONG signed_height = h.biHeight < 0 ? -height : height;
    std::copy_n(reinterpret_cast<const std::uint8_t*>(&signed_height), 4, packed.begin() + 8);
    std::copy_n(static_cast<const std::uint8_t*>(bits), stride * static_cast<size_t>(height), packed.begin() + head);
    return parse_packed_dib(packed, out) == DibError::none;
}

// Puts the DIB's top row at surface row `row0`. Rows and columns that fall outside the surface are
// skipped, so a band may lie partly off it.
void fill_from(Surface& s, const DibView& dib, int row0) {
    for (int y = 0; y < dib.height; ++y) {
        int ty = row0 + y;
        if (ty < 0 || ty >= s.height()) continue;
        for (int x = 0; x < dib.width && x < s.width(); ++x) s.put(x, ty, s.fit(dib_pixel(dib, x, y)));
    }
    s.touched();
}

}  // namespace

HBITMAP bitmap_from_dib(const DibView& dib, bool mono) {
    auto surface = Surface::create(dib.width, dib.height, mono ? Format::mono : Format::colour);
    if (!surface) return 0;
    fill_from(*surface, dib, 0);
    auto b = std::make_shared<BitmapObject>();
    b->surface = std::move(surface);
    b->bits_pixel = mono ? 1 : display_bits();
    return table_add(std::move(b));
}

}  // namespace gdi

using namespace gdi;

// The size comes from `header`, the pixels and their layout from `info`. Without CBM_INIT the bits
// are not read at all.
HBITMAP CreateDIBitmap(HDC h, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !header || usage != DIB_RGB_COLORS) return 0;
    LONG w = header->biWidth, ht = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    HBITMAP bm = CreateCompatibleBitmap(h, w, ht);
    if (!bm || !(init & CBM_INIT)) return bm;
    DibView dib;
    if (!view_of(info, bits, static_cast<UINT>(ht), dib)) {
        // The bitmap is already in the table, so it is deleted here; the caller gets no handle to
        // free it with.
        DeleteObject(bm);
        return 0;
    }
    auto b = table_get_as<BitmapObject>(bm);
    fill_from(*b->surface, dib, 0);
    return bm;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    Lock lock(mutex());
    auto b = table_get_as<BitmapObject>(bitmap);
    if (!b || b->stock || usage != DIB_RGB_COLORS) return 0;
    DibView dib;
    if (!view_of(info, bits, lines, dib)) return 0;
    // The whole image's height is needed, as dib.height counts only the band. In a bottom-up DIB
    // of 100 rows, 20 lines from start 0 land on rows 80 to 99, and from start 20 on rows 60 to
    // 79.
    LONG full = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    // Scan line `start` of a bottom-up DIB is row full - 1 - start from the top.
    int row0 = dib.top_down ? static_cast<int>(start) : static_cast<int>(full - start - dib.height);
    fill_from(*b->surface, dib, row0);
    return dib.height;
}

int SetDIBitsToDevice(HDC h, int x, int y, DWORD width, DWORD height, int x_src, int y_src, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface || usage != DIB_RGB_COLORS) return 0;
    DibView dib;
    if (!view_of(info, bits, lines, dib)) return 0;
    LONG full = info->bmiHeader.biHeight < 0 ? -info->bmiHeader.biHeight : info->bmiHeader.biHeight;
    // The temporary image has the full height, so that the source rectangle can be counted in the
    // whole DIB while only the band is filled.
    auto image = Surface::create(dib.width, static_cast<int>(full), d->surface->format());
    if (!image) return 0;
    int row0 = dib.top_down ? static_cast<int>(start) : static_cast<int>(full - start - dib.height);
    fill_from(*image, dib, row0);
    // The source rectangle's top row, counted from the top of the whole DIB.
    int top = dib.top_down ? y_src : static_cast<int>(full) - y_src - static_cast<int>(height);
    RECT dst = rect_to_surface(*d, RECT{x, y, x + static_cast<LONG>(width), y + static_cast<LONG>(height)});
    // The offsets lead from surface to image coordinates: with dst.left 50 and x_src 10 the offset
    // is -40, and surface column 50 reads image column 10.
    Source s = source_of(*d, *image, 0, x_src - dst.left, top - dst.top);
    s.to_mono = s.from_mono = false;  // the DIB is already in the context's format
    raster(*d->surface, clip_region(*d), dst, rop3_index(SRCCOPY), nullptr, &s);
    // The display list takes device units, so the rectangle is converted afresh and `dst` is not
    // reused.
    record(*d, DrawRecord{"SetDIBitsToDevice", rect_to_device(*d, RECT{x, y, x + static_cast<LONG>(width), y + static_cast<LONG>(height)}),
                          {}, {}, CLR_INVALID, CLR_INVALID, SRCCOPY, 0});
    // Counts the scan lines read, however much the clip region let through.
    return dib.height;
}
