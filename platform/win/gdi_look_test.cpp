/*
 * Draws controls, menus, window frames and lists on small canvases and compares pixels, pixel
 * counts and layout rectangles with the expected system colours and sizes. The scroll thumb and
 * the frame's client area are checked as plain arithmetic, from tables of cases. Several tests
 * draw repeatedly on one canvas without clearing it, so later expectations can depend on what
 * earlier calls left there. Pixels nothing has painted are expected to be white.
 */
#include "gdi_look.h"

#include "gdi_drawtext.h"
#include "gdi_sys_colours.h"
#include "gdi_test_canvas.h"
#include "gdi_text.h"

#include <gtest/gtest.h>

namespace {

using gdi::test::Canvas;
using namespace gdi::look;

COLORREF sys(int i) { return GetSysColor(i); }

TEST(Look, EdgesTakeTheirSystemColours) {
    Canvas c(10, 10);
    RECT r{0, 0, 10, 10};
    ASSERT_TRUE(DrawEdge(c.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE));
    // BF_ADJUST shrinks the rectangle by the edge's two pixels on each side, the outer and the
    // inner line.
    EXPECT_EQ(r, (RECT{2, 2, 8, 8}));
    EXPECT_EQ(c.at(0, 0), sys(COLOR_3DLIGHT));     // outer, top-left
    EXPECT_EQ(c.at(9, 9), sys(COLOR_3DDKSHADOW));  // outer, bottom-right
    EXPECT_EQ(c.at(9, 0), sys(COLOR_3DDKSHADOW));  // the corner goes to the bottom-right colour
    EXPECT_EQ(c.at(1, 1), sys(COLOR_3DHILIGHT));   // inner
    EXPECT_EQ(c.at(8, 8), sys(COLOR_3DSHADOW));
    EXPECT_EQ(c.at(5, 5), sys(COLOR_3DFACE));      // middle
    // A colour that no edge uses makes untouched pixels recognisable below.
    c.clear(RGB(1, 2, 3));
    RECT s{0, 0, 10, 10};
    DrawEdge(c.dc, &s, EDGE_SUNKEN, BF_LEFT | BF_TOP);
    EXPECT_EQ(c.at(0, 5), sys(COLOR_3DSHADOW));
    EXPECT_EQ(c.at(1, 5), sys(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.at(9, 5), RGB(1, 2, 3));  // no right side asked for
}

TEST(Look, CheckBoxShowsItsMarkOnlyWhenChecked) {
    Canvas c(13, 13);
    RECT r{0, 0, 13, 13};
    DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK);
    RECT inside{2, 2, 11, 11};
    // The box has a two-pixel edge, which leaves 9 x 9 = 81 pixels of window colour inside.
    EXPECT_EQ(c.count(inside, sys(COLOR_WINDOW)), 81);
    DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    // 21 is the number of '#' in check_mark's rows: 1 + 2 + 4 + 5 + 5 + 3 + 1. A change to that
    // glyph has to change this count too.
    EXPECT_EQ(c.count(inside, sys(COLOR_WINDOWTEXT)), 21) << c.rows(inside, sys(COLOR_WINDOWTEXT));
    DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE);
    // An inactive box keeps the same 21-pixel mark but in grey, so none of the window text colour
    // may remain from the previous drawing.
    EXPECT_EQ(c.count(inside, sys(COLOR_WINDOWTEXT)), 0);
    EXPECT_EQ(c.count(inside, sys(COLOR_GRAYTEXT)), 21);
    DrawFrameControl(c.dc, &r, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED);
    EXPECT_EQ(c.at(6, 6), sys(COLOR_WINDOWTEXT));  // the dot
    EXPECT_EQ(c.at(0, 0), sys(COLOR_3DSHADOW));  // outside the circle: the check box edge stays
}

TEST(Look, DefaultAndPushedButtons) {
    Canvas c(60, 24);
    RECT r{0, 0, 60, 24};
    Button b;
    b.text = "OK";
    push_button(c.dc, r, b);
    EXPECT_EQ(c.at(0, 0), sys(COLOR_3DLIGHT));
    EXPECT_EQ(c.at(59, 23), sys(COLOR_3DDKSHADOW));
    b.is_default = true;
    push_button(c.dc, r, b);
    // The ring takes the outermost pixel, so the raised edge seen at (0, 0) before now starts at
    // (1, 1).
    EXPECT_EQ(c.at(0, 0), sys(COLOR_WINDOWFRAME));  // the default button's dark ring
    EXPECT_EQ(c.at(1, 1), sys(COLOR_3DLIGHT));
    b.pushed = true;
    push_button(c.dc, r, b);
    // The button is still the default one here, so the pushed edge is looked for inside the ring.
    // Both corners have the same shadow colour, unlike the raised edge.
    EXPECT_EQ(c.at(1, 1), sys(COLOR_3DSHADOW));
    EXPECT_EQ(c.at(58, 22), sys(COLOR_3DSHADOW));
    // The label moves one pixel down and right when pushed.
    auto label_box = [&] {
        // The box starts inside out, left 60 and right 0, so the first label pixel found sets all
        // four sides. If none is found it stays inverted, which the ASSERT_GT on the unpushed
        // label catches. The loops stay three pixels inside the button to keep clear of ring and
        // edges.
        RECT box{60, 24, 0, 0};
        for (int y = 3; y < 21; ++y)
            for (int x = 3; x < 57; ++x)
                if (c.at(x, y) == sys(COLOR_BTNTEXT)) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    };
    b.pushed = false;
    push_button(c.dc, r, b);
    RECT up = label_box();
    ASSERT_GT(up.right, up.left);
    b.pushed = true;
    push_button(c.dc, r, b);
    RECT down = label_box();
    OffsetRect(&up, 1, 1);
    EXPECT_EQ(down, up);
}

TEST(Look, ScrollThumbFollowsThePosition) {
    struct Case {
        ScrollBar bar;
        int start, size;
    };
    // A vertical bar 100 long and 16 thick: arrows 16 each, track 68.
    for (Case k : {Case{{0, 100, 0, 0, true, 0}, 16, 16}, Case{{0, 100, 0, 100, true, 0}, 16 + 52, 16},
                   Case{{0, 99, 50, 0, true, 0}, 16, 34}, Case{{0, 99, 50, 50, true, 0}, 16 + 34, 34},
                   Case{{0, 99, 50, 99, true, 0}, 16 + 34, 34}, Case{{0, 0, 0, 0, true, 0}, 0, 0},
                   Case{{0, 100, 0, 50, false, 0}, 0, 0}, Case{{0, 9, 10, 0, true, 0}, 0, 0}}) {
        // With page 0 the thumb is 16 long, as long as the bar is thick, and travels 68 - 16 = 52.
        // With range 0 to 99 and page 50 it is 68 * 50 / 100 = 34 long and travels 34; the last
        // reachable position is 99 - 50 + 1 = 50, so position 99 gives the same place as 50. An
        // empty range, a disabled bar, or a page of 10 that covers 0 to 9 gives no thumb.
        Thumb t = scroll_thumb(100, 16, k.bar);
        EXPECT_EQ(t.start, k.start) << k.bar.min << ".." << k.bar.max << " page " << k.bar.page << " pos " << k.bar.pos;
        EXPECT_EQ(t.size, k.size) << k.bar.min << ".." << k.bar.max << " page " << k.bar.page;
    }
}

TEST(Look, MenuBarItemsAreTheirTextsWidthAndPadding) {
    Canvas c(200, 60);
    std::vector<MenuItem> items = {{"&File"}, {"&Edit"}, {"&Help"}};
    std::vector<RECT> r = menu_bar_layout(c.dc, RECT{0, 0, 200, 19}, items);
    // The text must be measured in the menu font, or the width would not match the layout's.
    SelectObject(c.dc, menu_font());
    RECT calc{0, 0, 0, 0};
    DrawTextA(c.dc, "&File", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    ASSERT_EQ(r.size(), 3u);
    // An item is its text plus 14 pixels wide, and 18 high in a bar of 19.
    EXPECT_EQ(r[0], (RECT{0, 0, calc.right + 14, 18}));
    EXPECT_EQ(r[1].left, r[0].right);
    // Too narrow a bar takes further rows.
    r = menu_bar_layout(c.dc, RECT{0, 0, 70, 19}, items);
    // At 70 pixels wide the third item no longer fits the first row and starts the next, 19 pixels
    // down.
    EXPECT_EQ(r[2].top, 19);
    // The open item is drawn pressed in.
    menu_bar(c.dc, RECT{0, 0, 200, 19}, items, 1);
    EXPECT_EQ(c.at(r[1].left, 2), sys(COLOR_3DSHADOW));
    EXPECT_EQ(c.at(r[0].left, 2), sys(COLOR_MENU));
}

TEST(Look, PopupMenuHighlightsItsHotItem) {
    Canvas c(200, 100);
    std::vector<MenuItem> items = {{"&Cut\tCtrl+X"}, {"", true}, {"&Paste", false, true}};
    SIZE s = popup_menu_size(c.dc, items);
    std::vector<RECT> r = popup_menu_layout(c.dc, items);
    // Two text rows of 17 and a separator of 8, between borders of 3 at top and bottom, make 48.
    EXPECT_EQ(s.cy, 3 + 17 + 8 + 17 + 3);
    EXPECT_EQ(r[2].top, 3 + 17 + 8);
    popup_menu(c.dc, items, 0);
    EXPECT_EQ(c.at(r[0].left + 1, r[0].top + 1), sys(COLOR_HIGHLIGHT));
    EXPECT_EQ(c.at(r[2].left + 1, r[2].top + 1), sys(COLOR_MENU));
    EXPECT_EQ(c.at(0, 0), sys(COLOR_3DLIGHT));
    // Column s.cx is the first one past the menu, as its last column is s.cx - 1.
    EXPECT_EQ(c.at(s.cx, 0), RGB(255, 255, 255));  // nothing drawn beyond its size
}

TEST(Look, FrameLeavesTheClientTheWindowManagerReserves) {
    constexpr DWORD kOverlapped = 0x00CF0000;  // caption, system menu, sizing frame, boxes
    struct Case {
        DWORD style, ex;
        bool menu;
        RECT client;
    };
    // In the first case the frame takes 4 pixels a side, the caption 19 and the menu bar 19, so
    // the client starts at 4 + 19 + 19 = 42. The second has no menu and starts at 23, and its
    // extra style bit takes 16 off the right, from 196 to 180. With style 0 the client is the
    // whole window.
    for (Case k : {Case{kOverlapped, 0, true, RECT{4, 42, 196, 96}}, Case{kOverlapped | 0x00200000, 0, false, RECT{4, 23, 180, 96}},
                   Case{0x00800000, 0x200, false, RECT{3, 3, 197, 97}}, Case{0x00C80000 | 0x00400000, 0x1, false, RECT{3, 22, 197, 97}},
                   Case{0, 0, false, RECT{0, 0, 200, 100}}}) {
        Frame f;
        f.size = SIZE{200, 100};
        f.style = k.style;
        f.ex_style = k.ex;
        f.menu_bar = k.menu;
        EXPECT_EQ(frame_client(f), k.client) << std::hex << k.style;
    }
    Canvas c(200, 100);
    Frame f;
    f.size = SIZE{200, 100};
    f.style = kOverlapped;
    f.title = "Title";
    f.menu_bar = true;
    f.menu = {{"&File"}};
    frame(c.dc, f);
    // For this frame the caption lies in rows 4 to 22, the menu bar in 23 to 41 and the client
    // from 42, so y = 6, 30 and 60 probe one band each.
    EXPECT_EQ(c.at(100, 6), sys(COLOR_ACTIVECAPTION));
    EXPECT_EQ(c.at(100, 30), sys(COLOR_MENU));
    EXPECT_EQ(c.at(100, 60), RGB(255, 255, 255));  // the client area is the window's to paint
    f.active = false;
    frame(c.dc, f);
    EXPECT_EQ(c.at(100, 6), sys(COLOR_INACTIVECAPTION));
}

TEST(Look, ListBoxRowsAndSelection) {
    Canvas c(100, 60);
    SelectObject(c.dc, menu_font());
    List l;
    l.items = {{"one"}, {"two", true}, {"three"}, {"four"}, {"five"}, {"six"}};
    l.top = 1;
    int h = list_item_height(c.dc);
    EXPECT_EQ(h, 13);
    list_box(c.dc, RECT{0, 0, 100, 60}, l);
    // Column 99 is the last of the rectangle: the selection reaches the right side, and the list
    // draws no border of its own.
    EXPECT_EQ(c.at(99, 0), sys(COLOR_HIGHLIGHT));  // "two" is the first row shown
    EXPECT_EQ(c.at(99, h), sys(COLOR_WINDOW));
}

}  // namespace
