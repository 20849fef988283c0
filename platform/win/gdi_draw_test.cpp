#include "gdi_draw.h"

#include "gdi_object_kinds.h"
#include "gdi_region.h"
#include "gdi_sys_colours.h"
#include "gdi_table.h"
#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

namespace {

using gdi::test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);

// The tool bar's halftone: an 8 x 8 monochrome checkerboard, rows 0xAA and
// 0x55, as a pattern brush painting face and highlight colours.
HBRUSH halftone_brush() {
    WORD rows[8];
    for (int i = 0; i < 8; ++i) rows[i] = static_cast<WORD>(i % 2 ? 0x55 : 0xAA);
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(bm);
    DeleteObject(bm);
    return brush;
}

TEST(Draw, HalftonePatternBrushPaintsTheCheckerboard) {
    Canvas c(16, 16);
    HBRUSH brush = halftone_brush();
    SetTextColor(c.dc, kFace);       // the pattern's 0 bits
    SetBkColor(c.dc, kHighlight);    // its 1 bits
    HGDIOBJ old = SelectObject(c.dc, brush);
    ASSERT_TRUE(PatBlt(c.dc, 0, 0, 16, 16, PATCOPY));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Row 0 is 0xAA: bit 7 (x = 0) set, so even columns are 1 bits.
            bool one = (x + y) % 2 == 0;
            ASSERT_EQ(c.at(x, y), one ? kHighlight : kFace) << x << "," << y;
        }
    // A brush origin moves the pattern with it.
    SetBrushOrgEx(c.dc, 1, 0, nullptr);
    PatBlt(c.dc, 0, 0, 16, 16, PATCOPY);
    EXPECT_EQ(c.at(0, 0), kFace);
    EXPECT_EQ(c.at(1, 0), kHighlight);
    SelectObject(c.dc, old);
    DeleteObject(brush);
}

TEST(Draw, InvertingTwiceRestoresOnEveryDisplay) {
    for (int bits : {24, 8, 4}) {
        Canvas c(8, 8, bits);
        c.clear(kFace);
        RECT r{2, 2, 6, 6};
        ASSERT_TRUE(InvertRect(c.dc, &r));
        COLORREF inverted = c.at(3, 3);
        EXPECT_NE(inverted, kFace) << bits;
        EXPECT_EQ(c.at(1, 1), kFace) << bits;
        // On a palette display the inverse is the partner colour.
        if (bits != 24) EXPECT_EQ(inverted, RGB(128, 128, 128)) << bits;
        else EXPECT_EQ(inverted, RGB(63, 63, 63));
        InvertRect(c.dc, &r);
        EXPECT_EQ(c.at(3, 3), kFace) << bits;
        // DSTINVERT through PatBlt, and focus rectangles, undo themselves too.
        PatBlt(c.dc, 0, 0, 8, 8, DSTINVERT);
        PatBlt(c.dc, 0, 0, 8, 8, DSTINVERT);
        EXPECT_EQ(c.count(RECT{0, 0, 8, 8}, kFace), 64) << bits;
        RECT f{0, 0, 8, 8};
        DrawFocusRect(c.dc, &f);
        EXPECT_EQ(c.count(RECT{0, 0, 8, 8}, kFace), 64 - 14) << bits;  // every other edge pixel
        DrawFocusRect(c.dc, &f);
        EXPECT_EQ(c.count(RECT{0, 0, 8, 8}, kFace), 64) << bits;
    }
}

TEST(Draw, FillAndFrameStayInsideTheRectangle) {
    Canvas c(10, 10);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{2, 3, 7, 8};
    FillRect(c.dc, &r, red);
    EXPECT_EQ(c.ink(kWhite), r);
    EXPECT_EQ(c.count(RECT{0, 0, 10, 10}, RGB(255, 0, 0)), 25);
    c.clear(kWhite);
    FrameRect(c.dc, &r, red);
    EXPECT_EQ(c.ink(kWhite), r);
    EXPECT_EQ(c.count(RECT{0, 0, 10, 10}, RGB(255, 0, 0)), 16);
    EXPECT_EQ(c.at(4, 5), kWhite);
    // A system-colour handle is a brush of that colour.
    FillRect(c.dc, &r, static_cast<HBRUSH>(COLOR_BTNSHADOW + 1));
    EXPECT_EQ(c.at(4, 5), GetSysColor(COLOR_BTNSHADOW));
    DeleteObject(red);
}

TEST(Draw, MonochromeAndColourConvertAsBitBltDoes) {
    Canvas c(8, 8);
    HDC mono = CreateCompatibleDC(c.dc);
    HBITMAP mbm = CreateBitmap(8, 8, 1, 1, nullptr);  // starts white
    HGDIOBJ old = SelectObject(mono, mbm);
    // Colour into mono: the source's background colour becomes white, all
    // else black.
    c.clear(kFace);
    SetPixel(c.dc, 1, 1, kShadow);
    SetPixel(c.dc, 2, 2, kWhite);
    SetBkColor(c.dc, kFace);
    ASSERT_TRUE(BitBlt(mono, 0, 0, 8, 8, c.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(mono, 0, 0), kWhite);
    EXPECT_EQ(GetPixel(mono, 1, 1), kBlack);
    EXPECT_EQ(GetPixel(mono, 2, 2), kBlack);
    // Mono into colour: black takes the text colour, white the background.
    SetTextColor(c.dc, RGB(0, 0, 255));
    SetBkColor(c.dc, RGB(255, 255, 0));
    BitBlt(c.dc, 0, 0, 8, 8, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(c.at(0, 0), RGB(255, 255, 0));
    EXPECT_EQ(c.at(1, 1), RGB(0, 0, 255));
    SelectObject(mono, old);
    DeleteObject(mbm);
    DeleteDC(mono);
}

// The tool bar's disabled look: a mask white where the image has the face or
// highlight colour, then the shadow colour painted through the mask with the
// operation 0xB8074A (where the mask is black, the brush; elsewhere the
// destination stays).
TEST(Draw, MaskedPaintingWithTheToolBarsOperations) {
    Canvas c(6, 1);
    HDC image = CreateCompatibleDC(c.dc);
    HBITMAP ibm = CreateCompatibleBitmap(c.dc, 6, 1);
    HGDIOBJ iold = SelectObject(image, ibm);
    COLORREF pixels[6] = {kFace, kBlack, kHighlight, RGB(0, 0, 255), kFace, kShadow};
    for (int x = 0; x < 6; ++x) SetPixel(image, x, 0, pixels[x]);
    HDC mask = CreateCompatibleDC(c.dc);
    HBITMAP mbm = CreateBitmap(6, 1, 1, 1, nullptr);
    HGDIOBJ mold = SelectObject(mask, mbm);
    SetBkColor(image, kFace);
    BitBlt(mask, 0, 0, 6, 1, image, 0, 0, SRCCOPY);
    SetBkColor(image, kHighlight);
    BitBlt(mask, 0, 0, 6, 1, image, 0, 0, SRCPAINT);
    c.clear(RGB(0, 128, 0));
    HBRUSH shadow = CreateSolidBrush(kShadow);
    HGDIOBJ bold = SelectObject(c.dc, shadow);
    SetTextColor(c.dc, kBlack);
    SetBkColor(c.dc, kWhite);
    ASSERT_TRUE(BitBlt(c.dc, 0, 0, 6, 1, mask, 0, 0, 0x00B8074A));
    COLORREF want[6] = {RGB(0, 128, 0), kShadow, RGB(0, 128, 0), kShadow, RGB(0, 128, 0), kShadow};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.at(x, 0), want[x]) << x;
    // 0xE20746 paints the brush where the mask is white.
    c.clear(RGB(0, 128, 0));
    BitBlt(c.dc, 0, 0, 6, 1, mask, 0, 0, 0x00E20746);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.at(x, 0), want[x] == kShadow ? RGB(0, 128, 0) : kShadow) << x;
    SelectObject(c.dc, bold);
    DeleteObject(shadow);
    SelectObject(mask, mold);
    SelectObject(image, iold);
    DeleteObject(mbm);
    DeleteObject(ibm);
    DeleteDC(mask);
    DeleteDC(image);
}

TEST(Draw, WindowOriginShiftsTheSource) {
    Canvas c(4, 1);
    HDC strip = CreateCompatibleDC(c.dc);
    HBITMAP sbm = CreateCompatibleBitmap(c.dc, 48, 1);
    HGDIOBJ old = SelectObject(strip, sbm);
    for (int x = 0; x < 48; ++x) SetPixel(strip, x, 0, RGB(x, 0, 0));
    // Images 16 pixels apart: with the window origin at 32, image 2 is at 0.
    SetWindowOrgEx(strip, 32, 0, nullptr);
    BitBlt(c.dc, 0, 0, 4, 1, strip, 32, 0, SRCCOPY);
    EXPECT_EQ(c.at(0, 0), RGB(0, 0, 0));  // logical 32 is device 0
    SetWindowOrgEx(strip, 0, 0, nullptr);
    BitBlt(c.dc, 0, 0, 4, 1, strip, 32, 0, SRCCOPY);
    EXPECT_EQ(c.at(1, 0), RGB(33, 0, 0));
    SelectObject(strip, old);
    DeleteObject(sbm);
    DeleteDC(strip);
}

TEST(Draw, ClipRegionsLimitEveryCall) {
    Canvas c(10, 10);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RECT all{0, 0, 10, 10};
    EXPECT_EQ(IntersectClipRect(c.dc, 2, 2, 8, 8), SIMPLEREGION);
    EXPECT_EQ(ExcludeClipRect(c.dc, 4, 4, 6, 6), COMPLEXREGION);
    FillRect(c.dc, &all, black);
    EXPECT_EQ(c.count(all, kBlack), 36 - 4);
    EXPECT_EQ(c.at(5, 5), CLR_INVALID);  // outside the clip: GetPixel refuses
    RECT box{};
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{2, 2, 8, 8}));
    int saved = SaveDC(c.dc);
    HRGN one = CreateRectRgn(0, 0, 1, 1);
    SelectClipRgn(c.dc, one);
    EXPECT_TRUE(RestoreDC(c.dc, saved));
    EXPECT_EQ(GetClipBox(c.dc, &box), COMPLEXREGION);
    SelectClipRgn(c.dc, 0);
    EXPECT_EQ(GetClipBox(c.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box, all);
    DeleteObject(one);
}

TEST(Draw, PixelsTakeTheDisplaysNearestColour) {
    {
        Canvas c(2, 2, 8);
        EXPECT_EQ(SetPixel(c.dc, 0, 0, RGB(200, 200, 200)), RGB(192, 192, 192));
        EXPECT_EQ(c.at(0, 0), RGB(192, 192, 192));
        EXPECT_EQ(GetNearestColor(c.dc, RGB(165, 200, 240)), RGB(166, 202, 240));  // a static colour of 256
        EXPECT_EQ(GetNearestColor(c.dc, RGB(250, 10, 10)), RGB(255, 0, 0));
    }
    {
        Canvas c(2, 2, 4);
        EXPECT_EQ(GetNearestColor(c.dc, RGB(165, 200, 240)), RGB(192, 192, 192));
    }
    {
        Canvas c(2, 2, 24);
        EXPECT_EQ(SetPixel(c.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
        HDC mono = CreateCompatibleDC(c.dc);  // holds the 1 x 1 monochrome bitmap
        EXPECT_EQ(GetNearestColor(mono, RGB(200, 200, 200)), kWhite);
        EXPECT_EQ(GetNearestColor(mono, RGB(100, 100, 100)), kBlack);
        DeleteDC(mono);
    }
}

TEST(Draw, SelectionRulesAndHandles) {
    Canvas c(2, 2);
    size_t before = gdi::table_count();
    HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(c.dc, b);
    EXPECT_FALSE(DeleteObject(b));  // still selected
    EXPECT_EQ(GetObjectType(b), OBJ_BRUSH);
    SelectObject(c.dc, old);
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(GetObjectType(b), 0u);
    EXPECT_EQ(SelectObject(c.dc, b), 0u);  // a deleted handle is no object
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
    // A bitmap goes into one memory context at a time.
    HDC other = CreateCompatibleDC(c.dc);
    EXPECT_EQ(SelectObject(other, c.bitmap), 0u);
    EXPECT_EQ(GetObjectType(other), OBJ_MEMDC);
    BITMAP bm{};
    EXPECT_EQ(GetObject(c.bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmWidth, 2);
    EXPECT_EQ(bm.bmBitsPixel, 24);
    HBITMAP mono = CreateCompatibleBitmap(other, 5, 5);  // compatible with a monochrome context
    EXPECT_EQ(GetObject(mono, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    DeleteObject(mono);
    DeleteDC(other);
    EXPECT_EQ(gdi::table_count(), before);
}

TEST(Draw, BitBltWithinOneSurfaceMovesAsAWhole) {
    Canvas c(10, 1);
    for (int x = 0; x < 10; ++x) SetPixel(c.dc, x, 0, RGB(x * 10, 0, 0));
    BitBlt(c.dc, 2, 0, 8, 1, c.dc, 0, 0, SRCCOPY);  // overlapping, to the right
    for (int x = 2; x < 10; ++x) EXPECT_EQ(c.at(x, 0), RGB((x - 2) * 10, 0, 0)) << x;
}

}  // namespace
