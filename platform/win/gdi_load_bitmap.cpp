// LoadBitmap: a module's bitmap resource (the BMP file without its file
// header) made into a bitmap of the display's colours.
#include "gdi_dib.h"
#include "gdi_objects.h"
#include "resource.h"

#include <span>

HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name) {
    const SkResource* r = win::find_resource(module, RT_BITMAP_ID, name);
    if (!r || !r->data) return 0;
    gdi::DibView dib;
    std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(r->data), r->size);
    if (gdi::parse_packed_dib(bytes, dib) != gdi::DibError::none) return 0;
    return gdi::bitmap_from_dib(dib, false);
}
