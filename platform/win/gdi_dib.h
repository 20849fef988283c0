// Device-independent bitmaps: the header, colour table and bits that
// bitmap resources and BMP files hold, and the calls that turn them into
// device bitmaps or draw them. Uncompressed DIBs of 1, 4, 8, 16, 24 and 32
// bits a pixel are read (16 and 32 also with BI_BITFIELDS masks), bottom-up
// or top-down; run-length compressed ones are refused.
#pragma once

#include "gdi_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_RLE8 = 1;
constexpr DWORD BI_RLE4 = 2;
constexpr DWORD BI_BITFIELDS = 3;
constexpr DWORD CBM_INIT = 4;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// A device bitmap compatible with `dc` (see CreateCompatibleBitmap); with
// CBM_INIT its pixels come from the DIB. Only DIB_RGB_COLORS is read.
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Sets `lines` scan lines from `start` (scan line 0 is the DIB's first row
// in memory, the bottom one of a bottom-up DIB); the lines set, 0 on failure.
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
// Copies the DIB's rectangle (x_src, y_src counted from its lower-left
// corner for a bottom-up DIB, as Windows counts them) to the context; the
// bits hold scan lines start .. start + lines - 1. The lines drawn.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int x_src, int y_src, UINT start,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// A module's bitmap resource as a bitmap of the display (0 when the module
// has no such bitmap or its bytes are no DIB this reader takes).
HBITMAP LoadBitmapA(HINSTANCE module, LPCSTR name);
#define LoadBitmap LoadBitmapA

namespace gdi {

// A DIB read from bytes whose size is known (a bitmap resource, a BMP file
// without its 14-byte file header): the header, the colours and a view of
// the bits, all checked to lie inside the bytes.
struct DibView {
    int width = 0;
    int height = 0;     // always positive
    bool top_down = false;
    int bit_count = 0;
    DWORD compression = BI_RGB;
    std::vector<std::uint32_t> colours;  // 0x00RRGGBB
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue (16 and 32 bits)
    std::span<const std::uint8_t> bits;  // rows padded to 32 bits
    size_t stride = 0;
};

enum class DibError { none, too_short, bad_header, bad_size, unsupported, bits_missing };

// Reads a packed DIB: a 40-byte (or 12-byte core) header, its colour table
// (or masks) and the bits right after them.
[[nodiscard]] DibError parse_packed_dib(std::span<const std::uint8_t> bytes, DibView& out);
// Reads a BMP file: "BM", the file header (whose offset to the bits wins
// over the header's own size), then a packed DIB.
[[nodiscard]] DibError parse_bmp_file(std::span<const std::uint8_t> bytes, DibView& out);

// The colour of pixel (x, y) counted from the top row.
std::uint32_t dib_pixel(const DibView& dib, int x, int y);

// A device bitmap (colour, or monochrome when `mono`) holding the DIB.
HBITMAP bitmap_from_dib(const DibView& dib, bool mono);

}  // namespace gdi
