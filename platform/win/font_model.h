// The font model: two faces with fixed, documented metrics, so that text
// extents, line heights and soft line breaks come out the same on every
// machine whatever fonts it has. The glyphs are drawn from Debian's DejaVu
// fonts (gdi_glyphs), each at the position this model gives it.
//
// Faces. Every font request maps to one of two faces:
//   - fixed: "Courier", "Courier New", "Fixedsys", "Terminal", "Lucida
//     Console", and an unknown or empty face asked for with FIXED_PITCH or
//     the FF_MODERN family; glyphs from DejaVu Sans Mono;
//   - proportional: everything else ("MS Sans Serif", "Arial", "Times New
//     Roman", "System", ...); glyphs from DejaVu Sans Condensed.
//
// Sizes. The em (character height) in pixels is -lfHeight for a negative
// height; a positive lfHeight is the cell height, and the em is the largest
// whose cell fits in it; 0 means an em of 13 (10 points at 96 dpi). Then
//   ascent  = (em x 93 + 50) / 100, descent = (em x 24 + 50) / 100,
//   height  = ascent + descent, internal leading = height - em,
//   external leading = 0.
// Points become pixels at 96 dots per inch (a 10-point font is -13).
//
// Widths. A character's advance is (em x w x scale + 500) / 1000 pixels,
// at least 1, where w is its width in thousandths of the em: 602 for every
// character of the fixed face; for the proportional face the table in
// font_model.cpp (regular, and bold for weights of 600 and more); characters
// a code page 1252 font lacks (controls, 0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D)
// are the default character, a box 500 (bold 550) wide. scale is 1 unless
// lfWidth asks for an average width: then lfWidth / the natural average.
// The average character width is the advance of 'x'; the maximum is the
// widest advance of the face at that size. Italic, underline and strike-out
// change no width. Text is single-byte code page 1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace font_model {

enum class Face { fixed, proportional };

// What a program asks for (the fields of LOGFONT that the model reads).
struct Request {
    long height = 0;
    long width = 0;
    long weight = 0;  // 0: normal (400)
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    std::uint8_t char_set = 0;
    std::uint8_t pitch_and_family = 0;
    std::string face_name;
};

struct Font {
    Face face = Face::proportional;
    int em = 13;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    // Horizontal scale in thousandths (1000: the face's own widths).
    int scale = 1000;
    int weight = 400;
    std::uint8_t char_set = 0;
    std::string face_name;  // as asked for, else the face's default name
};

struct Metrics {
    int height;
    int ascent;
    int descent;
    int internal_leading;
    int external_leading;
    int ave_char_width;
    int max_char_width;
    int weight;
    bool fixed_pitch;
};

Font realize(const Request& request);
Metrics metrics(const Font& font);
// Advance of one byte of text.
int advance(const Font& font, unsigned char c);
// Sum of the advances.
int text_width(const Font& font, std::string_view text);
// The Unicode character that a byte of code page 1252 stands for; 0 for
// the bytes the code page leaves undefined and for control characters.
std::uint32_t unicode_of(unsigned char c);
// Cell height for an em, and the em whose cell fits a height.
int cell_height(int em);
int em_for_cell(int cell);

}  // namespace font_model
