/*
 * Checks the text calls by drawing on a small bitmap in memory and asking which pixels changed,
 * and by comparing measured extents with the font model. Each test starts with a white canvas of
 * 200 by 60 and an 11-pixel MS Sans Serif selected, whose line is 13 high with an ascent of 10;
 * many of the expected numbers follow from those two. Several tests paint an opaque blue
 * background, so that the whole cell shows up as the area that is not white.
 */
#include "gdi_text.h"

#include "font_model.h"
#include "gdi_drawtext.h"
#include "gdi_glyphs.h"
#include "gdi_shapes.h"
#include "gdi_test_canvas.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using gdi::test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class Text : public ::testing::Test {
protected:
    Text() : c(200, 60) {
        sans = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "MS Sans Serif");
        old = SelectObject(c.dc, sans);
    }
    // The old font goes back first, because DeleteObject fails on an object that is still
    // selected. The canvas is a member and is destroyed after this body, so its context is still
    // valid here.
    ~Text() override {
        SelectObject(c.dc, old);
        DeleteObject(sans);
    }
    // Expected positions elsewhere are built on this measurement; the first test ties it to the
    // font model itself.
    int width(const char* s) {
        SIZE size{};
        EXPECT_TRUE(GetTextExtentPoint32A(c.dc, s, static_cast<int>(std::strlen(s)), &size));
        return size.cx;
    }
    Canvas c;
    HFONT sans = 0;
    HGDIOBJ old = 0;
};

TEST_F(Text, ExtentsAreTheFontModels) {
    font_model::Request r;
    r.face_name = "MS Sans Serif";
    r.height = -11;
    font_model::Font f = font_model::realize(r);
    // The empty string covers zero characters, and the byte 0xE9 covers a character above 0x7F,
    // which must be looked up as unsigned.
    for (const char* s : {"", "Subject:", "Newsgroups: comp.os.ms-windows.misc", "iiiiWWWW", "caf\xe9"})
        EXPECT_EQ(width(s), font_model::text_width(f, s)) << s;
    SIZE size{};
    GetTextExtentPoint32A(c.dc, "x", 1, &size);
    EXPECT_EQ(size.cy, 13);
    EXPECT_EQ(GetTextExtent(c.dc, "Subject:", 8), static_cast<DWORD>(MAKELONG(static_cast<WORD>(width("Subject:")), 13)));
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent, 10);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);  // set: variable pitch
    char face[40];
    EXPECT_EQ(GetTextFaceA(c.dc, sizeof(face), face), 13);
    EXPECT_STREQ(face, "MS Sans Serif");
    // Each W is 10 wide, so three end at 30 and a fourth would end at 40, beyond the limit of 35.
    int fit = 0, ends[8];
    GetTextExtentExPointA(c.dc, "WWWWWWWW", 8, 35, &fit, ends, &size);
    EXPECT_EQ(fit, 3);
    EXPECT_EQ(ends[2], 30);
}

TEST_F(Text, ClippedExtTextOutDoesNotSpill) {
    const char* s = "Newsgroups: comp.os.ms-windows.misc";
    // The text starts at (5, 8), left of and above the box, and its cell runs down to 21, past the
    // bottom at 18.
    RECT box{10, 10, 60, 18};  // cuts the line both ways
    SetBkMode(c.dc, TRANSPARENT);
    ASSERT_TRUE(ExtTextOutA(c.dc, 5, 8, ETO_CLIPPED, &box, s, static_cast<UINT>(std::strlen(s)), nullptr));
    RECT ink = c.ink(kWhite);
    EXPECT_GE(ink.left, box.left);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.right, box.right);
    EXPECT_LE(ink.bottom, box.bottom);
    EXPECT_GT(c.count(box, kBlack), 20) << c.rows(RECT{0, 0, 80, 24}, kBlack);
    // Unclipped, the same call spills out of the box.
    c.clear(kWhite);
    ExtTextOutA(c.dc, 5, 8, 0, &box, s, static_cast<UINT>(std::strlen(s)), nullptr);
    EXPECT_LT(c.ink(kWhite).left, box.left);
    EXPECT_GT(c.ink(kWhite).right, box.right);
}

TEST_F(Text, OpaqueFillsTheRectangleAndTheCells) {
    SetBkColor(c.dc, kBlue);
    RECT box{0, 0, 100, 20};
    SetBkMode(c.dc, TRANSPARENT);
    ExtTextOutA(c.dc, 2, 2, ETO_OPAQUE, &box, "ab", 2, nullptr);
    // The right and bottom edges are exclusive, so (99, 19) is the last pixel filled and column
    // 100 stays white.
    EXPECT_EQ(c.at(99, 19), kBlue);  // the whole rectangle, whatever the mode
    EXPECT_EQ(c.at(100, 20), kWhite);
    c.clear(kWhite);
    SetBkMode(c.dc, OPAQUE);
    TextOutA(c.dc, 10, 10, "ab", 2);
    int w = width("ab");
    // Both the blue cell and the black glyphs differ from white, so the ink is exactly the cell:
    // from row 10 to 10 + 13.
    EXPECT_EQ(c.ink(kWhite), (RECT{10, 10, 10 + w, 23}));
}

TEST_F(Text, AlignmentPlacesTheReferencePoint) {
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kBlue);
    int w = width("abc");
    struct Case {
        UINT align;
        RECT cell;
    };
    // The reference point is (100, 30). Bottom alignment puts the top at 30 - 13 = 17, and
    // baseline alignment at 30 - 10 = 20.
    for (Case k : {Case{TA_LEFT | TA_TOP, RECT{100, 30, 100 + w, 43}},
                   Case{TA_RIGHT | TA_TOP, RECT{100 - w, 30, 100, 43}},
                   Case{TA_CENTER | TA_BOTTOM, RECT{100 - w / 2, 17, 100 - w / 2 + w, 30}},
                   Case{TA_LEFT | TA_BASELINE, RECT{100, 20, 100 + w, 33}}}) {
        c.clear(kWhite);
        SetTextAlign(c.dc, k.align);
        TextOutA(c.dc, 100, 30, "abc", 3);
        EXPECT_EQ(c.ink(kWhite), k.cell) << k.align;
    }
    // The text must start at the current position (5, 5), not at the (0, 0) passed in, and leave
    // the position at its right end.
    SetTextAlign(c.dc, TA_UPDATECP);
    MoveToEx(c.dc, 5, 5, nullptr);
    TextOutA(c.dc, 0, 0, "abc", 3);
    POINT pos{};
    GetCurrentPositionEx(c.dc, &pos);
    EXPECT_EQ(pos.x, 5 + w);
}

TEST_F(Text, TabsStopWhereAsked) {
    int tabs[2] = {40, 90};
    // The first tab ends at 40 and the second at 90, so only the width of the last letter is
    // added.
    DWORD e = GetTabbedTextExtentA(c.dc, "a\tb\tc", 5, 2, tabs);
    EXPECT_EQ(LOWORD(e), 90 + width("c"));
    // With a single position the stops repeat every 40, so the second tab ends at 80.
    e = GetTabbedTextExtentA(c.dc, "\t\t", 2, 1, tabs);
    EXPECT_EQ(LOWORD(e), 80);
    e = GetTabbedTextExtentA(c.dc, "\t", 1, 0, nullptr);
    EXPECT_EQ(LOWORD(e), 8 * 6);
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kBlue);
    // The origin counts the stops from the left of the line's window.
    LONG out = TabbedTextOutA(c.dc, 20, 0, "\tx", 2, 1, tabs, 0);
    // The line starts at 20 and the tab ends at 40, so the tab is only 20 wide and the extent is
    // 20 plus the letter.
    EXPECT_EQ(LOWORD(static_cast<DWORD>(out)), 20 + width("x"));
    EXPECT_EQ(c.ink(kWhite).left, 20);
    EXPECT_EQ(c.ink(kWhite).right, 40 + width("x"));
}

TEST_F(Text, DrawTextBreaksWordsAndCentres) {
    const char* s = "one two three four";
    // The rectangle has room for two words and 2 pixels more. Its height of 0 does not matter, as
    // DT_CALCRECT measures and sets the bottom.
    RECT r{0, 0, width("one two") + 2, 0};
    int h = DrawTextA(c.dc, s, -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 3 * 13);  // "one two", then "three four" is too wide: "three", "four"
    EXPECT_EQ(r.bottom, h);
    RECT line{0, 0, 200, 20};
    SetBkMode(c.dc, OPAQUE);
    SetBkColor(c.dc, kBlue);
    int got = DrawTextA(c.dc, "abc", 3, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int w = width("abc");
    // The cell is 13 high in a rectangle of 20, so it starts at (20 - 13) / 2 = 3 and ends at 16,
    // which is also the value returned.
    EXPECT_EQ(c.ink(kWhite), (RECT{(200 - w) / 2, 3, (200 - w) / 2 + w, 16}));
    EXPECT_EQ(got, 16);
    // A mnemonic: "&File" shows "File" with the F underlined.
    c.clear(kWhite);
    SetBkMode(c.dc, TRANSPARENT);
    RECT m{0, 0, 100, 20};
    DrawTextA(c.dc, "&File", -1, &m, DT_SINGLELINE);
    int fw = width("F");
    // The baseline is at 10 and the underline one row below it, so row 11 must be black across the
    // F and empty after it.
    EXPECT_EQ(c.count(RECT{0, 11, fw, 12}, kBlack), fw) << c.rows(RECT{0, 0, 30, 13}, kBlack);
    EXPECT_EQ(c.count(RECT{fw, 11, 30, 12}, kBlack), 0) << c.rows(RECT{0, 0, 30, 13}, kBlack);
    RECT calc{0, 0, 0, 0};
    DrawTextA(c.dc, "&File", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, width("File"));
    calc = RECT{0, 0, 0, 0};
    // A doubled ampersand stands for one literal character, so the width is that of three
    // characters.
    DrawTextA(c.dc, "a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, width("a&b"));
}

TEST_F(Text, GlyphsAreReadableWhereTheFontsAre) {
    // The shapes tested below depend on the font files, so the test is skipped on a machine that
    // lacks them.
    if (!gdi::glyph_files_found()) GTEST_SKIP() << "the DejaVu fonts are not installed";
    SetBkMode(c.dc, TRANSPARENT);
    TextOutA(c.dc, 0, 0, "I", 1);
    // A capital I is one vertical bar: ink in one or two columns, most of
    // the cap height tall.
    RECT ink = c.ink(kWhite);
    EXPECT_LE(ink.right - ink.left, 2);
    EXPECT_GE(ink.bottom - ink.top, 7);
    c.clear(kWhite);
    TextOutA(c.dc, 0, 0, "\x81", 1);  // undefined in code page 1252: a hollow box
    RECT box = c.ink(kWhite);
    EXPECT_EQ(box.right - box.left, 4);
    // The middle of the box must be background and its left edge ink, which tells a hollow box
    // from a filled one.
    EXPECT_EQ(c.at(box.left + 2, (box.top + box.bottom) / 2), kWhite);
    EXPECT_EQ(c.at(box.left, (box.top + box.bottom) / 2), kBlack);
}

}  // namespace
