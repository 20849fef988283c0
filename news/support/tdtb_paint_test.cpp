// The pixels of a painted tool bar that its rules fix. The bar's client
// area is 25 high (27 less its border), so a cell at x stands at (x, 1);
// the tests' bitmap (testdata/make_tdtb_test_bmp.py) has blocks of black,
// grey 128, white, blue, magenta and red at known places of each image.
#include "tdtb_test_bar.h"

#include <gtest/gtest.h>

namespace {

using namespace tdtb::test;
using ToolbarPaintTest = BarFixture;

constexpr int kX = 8, kY = 1;  // the first cell

COLORREF sys(int index) { return GetSysColor(index); }

// The halftone's colour at a point of the bar: the highlight where x + y
// is even, the face where it is odd (rows alternate 0xAA and 0x55).
COLORREF halftone(int x, int y) { return (x + y) % 2 == 0 ? sys(COLOR_BTNHIGHLIGHT) : sys(COLOR_BTNFACE); }

// An image's pixel as the bar shows it, the image at (left + at, kY + at)
// for the button whose cell begins at `left`.
struct Image {
    HWND bar;
    int at;
    int left = kX;
    COLORREF operator()(int x, int y) const { return BarFixture::pixel(bar, left + at + x, kY + at + y); }
};

void expect_blocks_in_system_colours(const Image& image) {
    EXPECT_EQ(image(0, 0), sys(COLOR_BTNFACE));
    EXPECT_EQ(image(3, 3), sys(COLOR_BTNTEXT));       // black
    EXPECT_EQ(image(7, 3), sys(COLOR_BTNSHADOW));     // grey 128
    EXPECT_EQ(image(11, 3), sys(COLOR_BTNHIGHLIGHT)); // white
    EXPECT_EQ(image(3, 9), sys(COLOR_HIGHLIGHT));     // blue
    EXPECT_EQ(image(7, 9), sys(COLOR_WINDOW));        // magenta
    EXPECT_EQ(image(11, 9), RGB(255, 0, 0));          // red is no button colour
}

// A scheme in which every colour the bar uses differs from the others and
// from the standard one, each a colour a 256-colour display shows exactly.
void other_colours() {
    const int which[] = {COLOR_BTNFACE, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, COLOR_BTNTEXT, COLOR_HIGHLIGHT,
                         COLOR_WINDOW};
    const COLORREF colours[] = {RGB(0, 128, 128), RGB(0, 0, 128), RGB(255, 255, 0), RGB(128, 0, 0), RGB(0, 128, 0),
                                RGB(128, 128, 0)};
    ASSERT_TRUE(SetSysColors(6, which, colours));
}

// The left edges of the raised buttons, read from the picture: a frame
// column with the highlight just right of it.
std::vector<int> lefts(HWND bar) {
    std::vector<int> out;
    RECT client;
    GetClientRect(bar, &client);
    for (int x = 0; x + 1 < client.right; ++x)
        if (BarFixture::pixel(bar, x, 12) == sys(COLOR_WINDOWFRAME) &&
            BarFixture::pixel(bar, x + 1, 12) == sys(COLOR_BTNHIGHLIGHT))
            out.push_back(x);
    return out;
}

TEST_F(ToolbarPaintTest, ARaisedFaceShowsItsImageInTheSystemColours) {
    HWND bar = make_bar({push(101, 0)});
    expect_blocks_in_system_colours(Image{bar, 3});
    // The frame without its corners, the light top and left, the shadows.
    EXPECT_EQ(pixel(bar, kX, kY), sys(COLOR_BTNFACE));
    EXPECT_EQ(pixel(bar, kX + 1, kY), sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(pixel(bar, kX, kY + 1), sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(pixel(bar, kX + 23, kY + 21), sys(COLOR_BTNFACE));
    EXPECT_EQ(pixel(bar, kX + 22, kY + 21), sys(COLOR_WINDOWFRAME));
    EXPECT_EQ(pixel(bar, kX + 1, kY + 1), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(bar, kX + 1, kY + 12), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(bar, kX + 12, kY + 20), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 12, kY + 19), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 22, kY + 12), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 21, kY + 12), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 20, kY + 12), sys(COLOR_BTNFACE));
    // Image n has n + 1 black pixels in its row 13.
    EXPECT_EQ(Image(bar, 3)(1, 13), sys(COLOR_BTNTEXT));
    EXPECT_EQ(Image(bar, 3)(2, 13), sys(COLOR_BTNFACE));
}

TEST_F(ToolbarPaintTest, APressedFaceIsSunkAndItsImageMovesOneDownAndRight) {
    HWND bar = make_bar({push(101, 2)});
    ASSERT_EQ(send(bar, sk::TB_PRESSBUTTON, 101, 1), 1);
    pump();
    Image image{bar, 4};
    expect_blocks_in_system_colours(image);
    EXPECT_EQ(image(3, 13), sys(COLOR_BTNTEXT));  // image 2
    EXPECT_EQ(image(4, 13), sys(COLOR_BTNFACE));
    EXPECT_EQ(pixel(bar, kX + 1, kY + 1), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 12, kY + 1), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 1, kY + 12), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 12, kY + 20), sys(COLOR_BTNFACE));  // no shadow below or right
    EXPECT_EQ(pixel(bar, kX + 22, kY + 12), sys(COLOR_BTNFACE));
    EXPECT_EQ(pixel(bar, kX + 1, kY), sys(COLOR_WINDOWFRAME));
}

TEST_F(ToolbarPaintTest, ACheckedFaceShowsTheHalftoneAroundItsImage) {
    HWND bar = make_bar({check(101, 0, sk::TBSTATE_ENABLED | sk::TBSTATE_CHECKED)});
    Image image{bar, 4};
    EXPECT_EQ(image(3, 3), sys(COLOR_BTNTEXT));    // the image's dark parts as they are
    EXPECT_EQ(image(7, 3), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(image(3, 9), sys(COLOR_HIGHLIGHT));
    // Its face and white parts, and the face around it, alternate.
    for (POINT p : {POINT{kX + 2, kY + 2}, POINT{kX + 3, kY + 2}, POINT{kX + 2, kY + 3}, POINT{kX + 15, kY + 19},
                    POINT{kX + 4 + 11, kY + 4 + 3}, POINT{kX + 4 + 12, kY + 4 + 3}, POINT{kX + 4, kY + 4}})
        EXPECT_EQ(pixel(bar, p.x, p.y), halftone(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_NE(pixel(bar, kX + 2, kY + 2), pixel(bar, kX + 3, kY + 2));
    // Only checked, it keeps the raised light edges and its frame.
    EXPECT_EQ(pixel(bar, kX + 1, kY + 1), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(bar, kX + 1, kY + 12), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(bar, kX + 12, kY), sys(COLOR_WINDOWFRAME));
}

TEST_F(ToolbarPaintTest, ADisabledFaceEmbossesTheImagesDarkParts) {
    HWND bar = make_bar({push(101, 0, 0)});
    Image image{bar, 3};
    EXPECT_EQ(image(3, 3), sys(COLOR_BTNSHADOW));      // black: the shadow
    EXPECT_EQ(image(7, 3), sys(COLOR_BTNSHADOW));      // grey 128
    EXPECT_EQ(image(3, 9), sys(COLOR_BTNSHADOW));      // blue
    EXPECT_EQ(image(11, 9), sys(COLOR_BTNSHADOW));     // red
    EXPECT_EQ(image(12, 3), sys(COLOR_BTNFACE));       // white: nothing
    EXPECT_EQ(image(7, 9), sys(COLOR_BTNFACE));        // magenta, now the window's white
    EXPECT_EQ(image(6, 6), sys(COLOR_BTNHIGHLIGHT));   // the light one pixel down and right
    EXPECT_EQ(image(10, 6), sys(COLOR_BTNHIGHLIGHT));  // of the dark parts
    EXPECT_EQ(image(14, 12), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(image(14, 7), sys(COLOR_BTNFACE));
    EXPECT_EQ(image(0, 0), sys(COLOR_BTNFACE));
}

TEST_F(ToolbarPaintTest, AnIndeterminateFaceIsTheShadowImageOnTheHalftone) {
    HWND bar = make_bar({check(101, 0, sk::TBSTATE_ENABLED | sk::TBSTATE_INDETERMINATE)});
    Image image{bar, 3};
    EXPECT_EQ(image(3, 3), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(image(3, 9), sys(COLOR_BTNSHADOW));
    // No light emboss: the halftone there, and all round inside the edges.
    for (POINT p : {POINT{kX + 3 + 6, kY + 3 + 6}, POINT{kX + 3 + 12, kY + 3 + 3}, POINT{kX + 2, kY + 2},
                    POINT{kX + 3, kY + 2}, POINT{kX + 20, kY + 18}})
        EXPECT_EQ(pixel(bar, p.x, p.y), halftone(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(pixel(bar, kX + 21, kY + 12), sys(COLOR_BTNSHADOW));  // the raised edges stay
    EXPECT_EQ(pixel(bar, kX + 12, kY + 19), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, kX + 1, kY + 12), sys(COLOR_BTNHIGHLIGHT));
    // Pressed, it is drawn without the indeterminate look.
    ASSERT_EQ(send(bar, sk::TB_PRESSBUTTON, 101, 1), 1);
    pump();
    expect_blocks_in_system_colours(Image{bar, 4});
    // Disabled, it is a disabled face: embossed, without the halftone.
    ASSERT_EQ(send(bar, sk::TB_SETSTATE, 101, sk::TBSTATE_INDETERMINATE), 1);
    pump();
    EXPECT_EQ(image(6, 6), sys(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(pixel(bar, kX + 2, kY + 2), sys(COLOR_BTNFACE));
}

TEST_F(ToolbarPaintTest, ADisabledCheckedFaceKeepsItsEmbossOutOfTheHalftone) {
    HWND bar = make_bar({check(101, 0, sk::TBSTATE_CHECKED)});
    Image image{bar, 4};
    EXPECT_EQ(image(3, 3), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(image(6, 6), sys(COLOR_BTNHIGHLIGHT));  // the emboss, not the halftone
    EXPECT_EQ(image(7, 6), sys(COLOR_BTNHIGHLIGHT));
    for (POINT p : {POINT{kX + 2, kY + 2}, POINT{kX + 3, kY + 2}, POINT{kX + 4 + 12, kY + 4 + 3}})
        EXPECT_EQ(pixel(bar, p.x, p.y), halftone(p.x, p.y)) << p.x << "," << p.y;
}

TEST_F(ToolbarPaintTest, TheLayoutFollowsTheMessages) {
    HWND bar = make_bar({push(101, 0), push(102, 1), push(103, 2)});
    EXPECT_EQ(lefts(bar), (std::vector<int>{8, 31, 54}));
    TBBUTTON sep = separator(0);
    ASSERT_EQ(send(bar, sk::TB_INSERTBUTTON, 1, reinterpret_cast<LPARAM>(&sep)), 1);
    pump();
    EXPECT_EQ(lefts(bar), (std::vector<int>{8, 39, 62}));
    ASSERT_EQ(send(bar, sk::TB_HIDEBUTTON, 101, 1), 1);
    pump();
    EXPECT_EQ(lefts(bar), (std::vector<int>{16, 39}));
    ASSERT_EQ(send(bar, sk::TB_DELETEBUTTON, 1), 1);
    pump();
    EXPECT_EQ(lefts(bar), (std::vector<int>{8, 31}));
    TBBUTTON more[] = {separator(20), push(104, 3)};
    ASSERT_EQ(send(bar, sk::TB_ADDBUTTONS, 2, reinterpret_cast<LPARAM>(more)), 1);
    pump();
    EXPECT_EQ(lefts(bar), (std::vector<int>{8, 31, 74}));
    ASSERT_EQ(send(bar, sk::TB_SETSTATE, 101, sk::TBSTATE_ENABLED), 1);  // shown again
    pump();
    EXPECT_EQ(lefts(bar), (std::vector<int>{8, 31, 54, 97}));
    // A disabled button keeps its place.
    ASSERT_EQ(send(bar, sk::TB_ENABLEBUTTON, 102, 0), 1);
    pump();
    EXPECT_EQ((Image{bar, 3, 31})(3, 3), sys(COLOR_BTNSHADOW));
    EXPECT_EQ(pixel(bar, 32, 12), sys(COLOR_BTNHIGHLIGHT));  // its raised edge stays
}

TEST_F(ToolbarPaintTest, NewSystemColoursRecolourEveryBar) {
    HWND first = make_bar({push(101, 0)});
    HWND second_frame = CreateWindowA("TdtbTestFrame", "Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 200, 300, 100,
                                      0, 0, 0, nullptr);
    ASSERT_TRUE(second_frame);
    HWND second = make_bar({push(201, 0), push(202, 1)}, 4, second_frame);
    ASSERT_TRUE(second);
    other_colours();
    pump();
    for (HWND bar : {first, second}) {
        expect_blocks_in_system_colours(Image{bar, 3});
        EXPECT_EQ(pixel(bar, kX + 1, kY + 1), RGB(255, 255, 0));
        EXPECT_EQ(pixel(bar, kX + 12, kY + 20), RGB(0, 0, 128));
    }
    EXPECT_EQ(pixel(second, 40, 10), RGB(0, 128, 128));  // the second button's face, inside its image
    DestroyWindow(second_frame);
}

TEST_F(ToolbarPaintTest, ACallersBitmapIsShownAsItIsAndStaysTheCallers) {
    HBITMAP own = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kBitmap));
    HBITMAP more = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kBitmap));
    ASSERT_TRUE(own && more);
    TBBUTTON b[] = {push(101, 1), push(102, 6)};
    HWND bar = create(frame, WS_VISIBLE | WS_BORDER, kBarId, 4, 0, static_cast<WORD>(own), b, 2);
    ASSERT_TRUE(bar);
    // Added after: module 0 was the latest bar's, so this is a handle too.
    EXPECT_EQ(send(bar, sk::TB_ADDBITMAP, 4, MAKELPARAM(0, static_cast<WORD>(more))), 4);
    InvalidateRect(bar, nullptr, TRUE);
    pump();
    Image image{bar, 3};
    EXPECT_EQ(image(3, 9), RGB(0, 0, 255));  // blue and magenta as the bitmap has them
    EXPECT_EQ(image(7, 9), RGB(255, 0, 255));
    EXPECT_EQ(image(1, 13), RGB(0, 0, 0));   // image 1
    EXPECT_EQ(image(2, 13), RGB(0, 0, 0));
    EXPECT_EQ(image(3, 13), RGB(192, 192, 192));
    Image sixth{bar, 3, kX + 23};            // image 6: image 2 of the second bitmap
    EXPECT_EQ(sixth(3, 13), RGB(0, 0, 0));
    EXPECT_EQ(sixth(4, 13), RGB(192, 192, 192));
    DestroyWindow(bar);
    EXPECT_EQ(GetObjectType(own), OBJ_BITMAP);
    EXPECT_EQ(GetObjectType(more), OBJ_BITMAP);
    EXPECT_TRUE(DeleteObject(own));
    EXPECT_TRUE(DeleteObject(more));
}

TEST_F(ToolbarPaintTest, WithoutABitmapTheBarPaintsOnlyItsFace) {
    TBBUTTON b = push(101, 0);
    HWND bar = create(frame, WS_VISIBLE | WS_BORDER, kBarId, 4, GetModuleHandleA(nullptr), 99, &b, 1);
    ASSERT_TRUE(bar);
    pump();
    EXPECT_EQ(pixel(bar, kX + 1, kY), sys(COLOR_BTNFACE));
    EXPECT_EQ(pixel(bar, kX + 5, kY + 5), sys(COLOR_BTNFACE));
}

}  // namespace
