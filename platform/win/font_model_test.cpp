/*
 * Pins the font model to exact pixel numbers, so a change to a table, a rounding step or the face
 * rules shows up here. The tests build a Font through the font helper, which fills a Request and
 * calls realize, and then measure it with the public functions.
 */
#include "font_model.h"

#include <gtest/gtest.h>

namespace {

using font_model::Face;

font_model::Font font(const char* face, long height, long weight = 0, unsigned char pitch = 0, long width = 0) {
    font_model::Request r;
    r.face_name = face;
    r.height = height;
    r.weight = weight;
    r.pitch_and_family = pitch;
    r.width = width;
    return font_model::realize(r);
}

TEST(FontModel, FacesByNameAndPitch) {
    struct Case {
        const char* name;
        unsigned char pitch;
        Face face;
    };
    // "Arial" with pitch 1 shows that a known name outweighs the pitch. 0x30 is the modern family
    // without a fixed pitch, and 0x22 is neither, so the unknown name falls to the proportional
    // face.
    for (Case c : {Case{"Courier", 0, Face::fixed}, Case{"courier new", 0, Face::fixed},
                   Case{"Fixedsys", 0, Face::fixed}, Case{"MS Sans Serif", 0, Face::proportional},
                   Case{"Times New Roman", 0, Face::proportional}, Case{"Arial", 1, Face::proportional},
                   Case{"", 1, Face::fixed}, Case{"Nonesuch", 0x30, Face::fixed},
                   Case{"Nonesuch", 0x22, Face::proportional}, Case{"", 0, Face::proportional}})
        EXPECT_EQ(font(c.name, -11, 0, c.pitch).face, c.face) << c.name << " pitch " << int(c.pitch);
}

TEST(FontModel, MetricsFollowTheDocumentedRules) {
    // em, height, ascent, descent, internal leading, average width
    struct Case {
        const char* face;
        long lf_height;
        int height, ascent, descent, leading, ave;
    };
    // For Courier at em 16 the ascent is 1538 / 100 = 15, the descent 434 / 100 = 4, and the
    // average width (9632 + 500) / 1000 = 10.
    for (Case c : {Case{"MS Sans Serif", -11, 13, 10, 3, 2, 6}, Case{"Courier", -13, 15, 12, 3, 2, 8},
                   Case{"Courier", -16, 19, 15, 4, 3, 10}, Case{"MS Sans Serif", 0, 15, 12, 3, 2, 7},
                   Case{"Arial", -8, 9, 7, 2, 1, 4}}) {
        font_model::Metrics m = font_model::metrics(font(c.face, c.lf_height));
        EXPECT_EQ(m.height, c.height) << c.face << c.lf_height;
        EXPECT_EQ(m.ascent, c.ascent) << c.face << c.lf_height;
        EXPECT_EQ(m.descent, c.descent) << c.face << c.lf_height;
        EXPECT_EQ(m.internal_leading, c.leading) << c.face << c.lf_height;
        EXPECT_EQ(m.external_leading, 0);
        EXPECT_EQ(m.ave_char_width, c.ave) << c.face << c.lf_height;
    }
}

TEST(FontModel, PositiveHeightIsTheCell) {
    for (int cell = 5; cell < 60; ++cell) {
        font_model::Font f = font("Arial", cell);
        EXPECT_LE(font_model::metrics(f).height, cell);
        // With the line above this proves the em is the largest that fits: it fits, and the next
        // one does not.
        EXPECT_GT(font_model::cell_height(f.em + 1), cell);
    }
    EXPECT_EQ(font_model::metrics(font("MS Sans Serif", 13)).height, 13);
}

TEST(FontModel, WidthsAddUpAndBoldIsWider) {
    font_model::Font f = font("MS Sans Serif", -11);
    // 'W' 890, 'i' 250, '.' 286 thousandths of an 11-pixel em.
    EXPECT_EQ(font_model::advance(f, 'W'), 10);
    // 2750 + 500 over 1000 gives 3, and '.' with 3146 + 500 gives 3 as well.
    EXPECT_EQ(font_model::advance(f, 'i'), 3);
    EXPECT_EQ(font_model::text_width(f, "Wi."), 10 + 3 + 3);
    font_model::Font b = font("MS Sans Serif", -11, 700);
    EXPECT_TRUE(b.bold);
    EXPECT_GT(font_model::text_width(b, "Newsgroups"), font_model::text_width(f, "Newsgroups"));
    font_model::Font m = font("Courier", -13);
    EXPECT_EQ(font_model::text_width(m, "iiii"), font_model::text_width(m, "WWWW"));
    EXPECT_EQ(font_model::text_width(m, "iiii"), 4 * 8);
}

TEST(FontModel, UndefinedCharactersAreTheDefaultBox) {
    font_model::Font f = font("MS Sans Serif", -20);
    // Half of the 20-pixel em, from the default width of 500. The tab below takes the same path as
    // a control character.
    EXPECT_EQ(font_model::advance(f, 0x81), 10);
    EXPECT_EQ(font_model::advance(f, '\t'), 10);
    EXPECT_EQ(font_model::unicode_of(0x80), 0x20ACu);
    EXPECT_EQ(font_model::unicode_of(0x9D), 0u);
    EXPECT_EQ(font_model::unicode_of(0xE9), 0xE9u);
}

TEST(FontModel, AskedWidthScalesTheAdvances) {
    font_model::Font f = font("Courier", -13, 0, 0, 16);
    // The natural width is 8, so the scale is 2000, and 15652 + 500 over 1000 gives 16 again.
    EXPECT_EQ(font_model::metrics(f).ave_char_width, 16);
    EXPECT_EQ(font_model::text_width(f, "abc"), 48);
}

}  // namespace
