/*
 * Checks the DIB reader, and the calls that draw with DIBs, on bytes made by hand. packed builds a
 * DIB in memory, put32 writes its fields and later bends a valid one into a bad one, and the tests
 * compare error codes and pixels. The last test goes through device contexts, so it also pins down
 * which scan line counts as the first. Colours from dib_pixel are 0x00RRGGBB, while those from
 * GetPixel are compared with RGB().
 */
#include "gdi_dib.h"

#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using gdi::DibError;
using gdi::DibView;
using gdi::test::Canvas;

void put32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A packed DIB: 40-byte header, colours, then `bits` as given.
std::vector<std::uint8_t> packed(int w, int h, int bpp, std::vector<std::uint32_t> colours,
                                 std::vector<std::uint8_t> bits, DWORD compression = BI_RGB) {
    // Starts zeroed, so fields not set below, such as the image size, and the high bytes of the
    // planes and the depth read as 0.
    std::vector<std::uint8_t> b(40 + colours.size() * 4);
    put32(b, 0, 40);
    put32(b, 4, static_cast<std::uint32_t>(w));
    // A negative height keeps its two's complement bits, which the reader turns back into a
    // negative number, meaning top-down.
    put32(b, 8, static_cast<std::uint32_t>(h));
    b[12] = 1;
    b[14] = static_cast<std::uint8_t>(bpp);
    put32(b, 16, compression);
    put32(b, 32, static_cast<std::uint32_t>(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i) put32(b, 40 + 4 * i, colours[i]);  // 0x00RRGGBB as B, G, R, 0
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

TEST(Dib, ReadsEveryDepthBottomUpAndTopDown) {
    // 2 x 2 in four bits: rows padded to 4 bytes, the first row in memory
    // is the bottom one.
    auto four = packed(2, 2, 4, {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}, {0x12, 0, 0, 0, 0x30, 0, 0, 0});
    DibView d;
    ASSERT_EQ(gdi::parse_packed_dib(four, d), DibError::none);
    EXPECT_EQ(gdi::dib_pixel(d, 0, 0), 0x0000FFu);  // top row: 0x30
    EXPECT_EQ(gdi::dib_pixel(d, 1, 0), 0x000000u);
    EXPECT_EQ(gdi::dib_pixel(d, 0, 1), 0xFF0000u);  // bottom row: 0x12
    EXPECT_EQ(gdi::dib_pixel(d, 1, 1), 0x00FF00u);
    auto top = packed(1, -2, 24, {}, {0x01, 0x02, 0x03, 0, 0x04, 0x05, 0x06, 0});
    ASSERT_EQ(gdi::parse_packed_dib(top, d), DibError::none);
    EXPECT_TRUE(d.top_down);
    EXPECT_EQ(gdi::dib_pixel(d, 0, 0), 0x030201u);
    // Nine pixels spill into a second byte: 0x80, 0x80 sets pixels 0 and 8 only, and the row still
    // pads to 4 bytes.
    auto mono = packed(9, 1, 1, {0x000000, 0xFFFFFF}, {0x80, 0x80, 0, 0});
    ASSERT_EQ(gdi::parse_packed_dib(mono, d), DibError::none);
    EXPECT_EQ(gdi::dib_pixel(d, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(gdi::dib_pixel(d, 1, 0), 0u);
    EXPECT_EQ(gdi::dib_pixel(d, 8, 0), 0xFFFFFFu);
    // Five-five-five: full red.
    auto sixteen = packed(1, 1, 16, {}, {0x00, 0x7C, 0, 0});
    // The bytes 0x00, 0x7C make 0x7C00, all five red bits set, which scales from 31 to 255.
    ASSERT_EQ(gdi::parse_packed_dib(sixteen, d), DibError::none);
    EXPECT_EQ(gdi::dib_pixel(d, 0, 0), 0xFF0000u);
    // A colour index beyond the table reads as black, never beyond the bytes.
    auto eight = packed(1, 1, 8, {0x112233}, {0xFE, 0, 0, 0});
    ASSERT_EQ(gdi::parse_packed_dib(eight, d), DibError::none);
    EXPECT_EQ(gdi::dib_pixel(d, 0, 0), 0u);
}

TEST(Dib, RefusesWhatItCannotRead) {
    DibView d;
    // 40 bytes of header, 16 of colours and 16 of bits make 72, so the copy cut by one leaves 15
    // bytes where 16 are needed.
    auto ok = packed(4, 4, 8, std::vector<std::uint32_t>(4, 0), std::vector<std::uint8_t>(16, 0));
    EXPECT_EQ(gdi::parse_packed_dib(ok, d), DibError::none);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        DibError error;
    };
    auto cut = ok;
    cut.resize(cut.size() - 1);
    // No table or bits are given here because the sides are tested before either is looked for.
    auto zero = packed(0, 4, 8, {}, {});
    auto huge = packed(100000, 1, 1, {}, {});
    auto rle = packed(4, 4, 8, {}, std::vector<std::uint8_t>(16, 0), BI_RLE8);
    auto depth = packed(4, 4, 7, {}, std::vector<std::uint8_t>(16, 0));
    auto header = ok;
    // 39 falls between the 12-byte core header and the smallest long one, 40.
    put32(header, 0, 39);
    auto table = packed(4, 4, 8, {}, {});
    put32(table, 32, 200);  // 200 colours promised, none there
    for (const Case& c : {Case{"empty", {}, DibError::too_short}, Case{"one byte short", cut, DibError::bits_missing},
                          Case{"no width", zero, DibError::bad_size}, Case{"too wide", huge, DibError::bad_size},
                          Case{"run-length", rle, DibError::unsupported}, Case{"7 bits", depth, DibError::unsupported},
                          Case{"header size", header, DibError::bad_header},
                          Case{"colour table", table, DibError::too_short}})
        EXPECT_EQ(gdi::parse_packed_dib(c.bytes, d), c.error) << c.what;
}

TEST(Dib, BmpFileOffsetFindsTheBits) {
    auto dib = packed(1, 1, 24, {}, {0x10, 0x20, 0x30, 0});
    std::vector<std::uint8_t> file(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    put32(file, 2, static_cast<std::uint32_t>(14 + dib.size() + 2));
    // The offset counts from the start of the file: 56, which becomes 42 once the 14-byte file
    // header is taken off. Bits read straight after the DIB header would be the 0xEE bytes.
    put32(file, 10, 14 + 40 + 2);  // two bytes of padding before the bits
    file.insert(file.end(), dib.begin(), dib.begin() + 40);
    file.insert(file.end(), {0xEE, 0xEE});
    file.insert(file.end(), dib.begin() + 40, dib.end());
    DibView d;
    ASSERT_EQ(gdi::parse_bmp_file(file, d), DibError::none);
    EXPECT_EQ(gdi::dib_pixel(d, 0, 0), 0x302010u);
    file[0] = 'X';
    EXPECT_EQ(gdi::parse_bmp_file(file, d), DibError::bad_header);
}

TEST(Dib, CreateAndSetDibBitsAndDrawThem) {
    Canvas c(4, 4);
    auto bytes = packed(2, 2, 8, {0xFF0000, 0x00FF00}, {0, 1, 0, 0, 1, 0, 0, 0});
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data());
    const void* bits = bytes.data() + 48;
    HBITMAP bm = CreateDIBitmap(c.dc, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ASSERT_NE(bm, 0u);
    HDC m = CreateCompatibleDC(c.dc);
    HGDIOBJ old = SelectObject(m, bm);
    EXPECT_EQ(GetPixel(m, 0, 0), RGB(0, 255, 0));  // top row: 1, 0
    EXPECT_EQ(GetPixel(m, 0, 1), RGB(255, 0, 0));  // bottom row: 0, 1
    EXPECT_EQ(GetPixel(m, 1, 1), RGB(0, 255, 0));
    // SetDIBits wants a bitmap that is selected into no context, so it is taken out first and
    // selected again to look at it.
    SelectObject(m, old);
    // One scan line: scan line 0 is the bottom row.
    auto line = packed(2, 1, 8, {0x0000FF, 0xFFFFFF}, {1, 1, 0, 0});
    BITMAPINFO* li = reinterpret_cast<BITMAPINFO*>(line.data());
    li->bmiHeader.biHeight = 2;  // the whole DIB is two rows; these bits hold one
    EXPECT_EQ(SetDIBits(c.dc, bm, 1, 1, line.data() + 48, li, DIB_RGB_COLORS), 1);
    SelectObject(m, bm);
    EXPECT_EQ(GetPixel(m, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(m, 0, 1), RGB(255, 0, 0));
    SelectObject(m, old);
    // Drawn straight to a context: the source's lower-left part.
    EXPECT_EQ(SetDIBitsToDevice(c.dc, 1, 1, 1, 1, 1, 0, 0, 2, bits, info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(c.at(1, 1), RGB(0, 255, 0));  // DIB (1, 0) from the bottom: the bottom row's 1
    // Only one pixel was asked for, so the canvas beside it stays white, though the call returns
    // both lines it was given.
    EXPECT_EQ(c.at(0, 0), RGB(255, 255, 255));
    DeleteObject(bm);
    DeleteDC(m);
}

}  // namespace
