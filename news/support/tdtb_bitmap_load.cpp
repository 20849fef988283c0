/*
 * Turns a bitmap resource into a screen-compatible bitmap whose key colours follow the system
 * colours. load_toolbar_bitmap checks the resource bytes, has remap_colour_table rewrite a copy of
 * the colour table, and draws the unchanged pixel bits through that copy. The pixels are indexes
 * into the table, so changing a few entries recolours the whole image. The result keeps the
 * colours of its loading, so a later colour change needs a fresh load.
 */
#include "tdtb_bitmap_load.h"

#include "gdi.h"
#include "paint.h"
#include "resource.h"

#include <cstring>
#include <vector>

namespace tdtb {
namespace {

constexpr ColourRow kColourMap[] = {
    {0x000000, COLOR_BTNTEXT},      {0x808080, COLOR_BTNSHADOW}, {0xC0C0C0, COLOR_BTNFACE},
    {0xFFFFFF, COLOR_BTNHIGHLIGHT}, {0x0000FF, COLOR_HIGHLIGHT}, {0xFF00FF, COLOR_WINDOW},
};

// The current colours of the rows, taken once for a whole table.
struct Row {
    std::uint32_t in_bitmap;
    COLORREF now;
};

}  // namespace

std::span<const ColourRow> colour_map() { return kColourMap; }

// Works on whole four-byte entries and leaves odd bytes at the end alone. The bytes FF 00 00 00
// read as 0x0000FF, blue, and take the COLOR_HIGHLIGHT colour; the reserved byte is neither
// compared nor changed.
void remap_colour_table(std::span<std::uint8_t> table) {
    Row rows[std::size(kColourMap)];
    for (size_t i = 0; i < std::size(kColourMap); ++i)
        rows[i] = Row{kColourMap[i].in_bitmap, GetSysColor(kColourMap[i].system_colour)};
    for (size_t at = 0; at + 4 <= table.size(); at += 4) {
        // An RGBQUAD: blue, green, red, reserved.
        std::uint32_t rgb = (std::uint32_t{table[at + 2]} << 16) | (std::uint32_t{table[at + 1]} << 8) | table[at];
        for (const Row& r : rows)
            if (r.in_bitmap == rgb) {
                table[at] = GetBValue(r.now);
                table[at + 1] = GetGValue(r.now);
                table[at + 2] = GetRValue(r.now);
                break;
            }
    }
}

HBITMAP load_toolbar_bitmap(HINSTANCE module, WORD id) {
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    if (!found) return 0;
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    size_t size = SizeofResource(module, found);
    if (!bytes || size < sizeof(BITMAPINFOHEADER)) return 0;
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    if (h.biSize != sizeof h || h.biCompression != BI_RGB || h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biWidth > 0x7FFF || h.biHeight > 0x7FFF || h.biHeight < -0x7FFF ||
        (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8))
        return 0;
    size_t colours = size_t{1} << h.biBitCount;
    // A shorter table, where the header says so, is where the bits begin.
    if (h.biClrUsed != 0 && h.biClrUsed < colours) colours = h.biClrUsed;
    size_t table_bytes = colours * sizeof(RGBQUAD);
    // A negative height marks rows stored from the top down. The sums need its magnitude, while
    // the copied header keeps the sign for SetDIBitsToDevice.
    size_t height = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    // Rows are padded to four bytes: 18 pixels of 4 bits are 72 bits and take 12 bytes.
    size_t stride = (static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    size_t bits_at = sizeof h + table_bytes;
    // Dividing the remaining bytes by the stride shows whether every row is there without a
    // product that could overflow.
    if (size < bits_at || (size - bits_at) / stride < height) return 0;

    // The header and colour table in a copy of our own, recoloured.
    std::vector<std::uint8_t> info(bits_at);
    std::memcpy(info.data(), bytes, bits_at);
    remap_colour_table(std::span(info).subspan(sizeof h));

    HDC screen = GetDC(0);
    if (!screen) return 0;
    HBITMAP bitmap = CreateCompatibleBitmap(screen, h.biWidth, static_cast<int>(height));
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(0, screen);
    bool drawn = false;
    if (bitmap && dc) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        drawn = old && SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(h.biWidth), static_cast<DWORD>(height), 0, 0, 0,
                                         static_cast<UINT>(height), bytes + bits_at,
                                         reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS) > 0;
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back before any clean-up.
        if (old) SelectObject(dc, old);
    }
    if (dc) DeleteDC(dc);
    if (!drawn && bitmap) {
        DeleteObject(bitmap);
        bitmap = 0;
    }
    return bitmap;
}

}  // namespace tdtb
