// Fuzz target: packed DIBs and BMP files as bitmap resources and files
// bring them. Whatever the bytes, the reader either refuses them or gives a
// view whose every pixel can be read, and a bitmap can be made of it.
#include "gdi_dib.h"
#include "gdi_objects.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    gdi::DibView d;
    for (bool file : {false, true}) {
        gdi::DibError e = file ? gdi::parse_bmp_file(bytes, d) : gdi::parse_packed_dib(bytes, d);
        if (e != gdi::DibError::none) continue;
        std::uint32_t sum = 0;
        for (int y = 0; y < d.height; y += 1 + d.height / 64)
            for (int x = 0; x < d.width; x += 1 + d.width / 64) sum += gdi::dib_pixel(d, x, y);
        (void)sum;
        if (static_cast<long>(d.width) * d.height <= 256 * 256) {
            HBITMAP bm = gdi::bitmap_from_dib(d, false);
            if (bm) DeleteObject(bm);
        }
    }
    return 0;
}
