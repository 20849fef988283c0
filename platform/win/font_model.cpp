/*
 * Computes text measurements from fixed tables, without asking any font on the host. realize turns
 * a request into a Font with its face, em, weight and scale settled, and the measuring functions
 * work from that Font alone. All widths pass through width_of, which picks thousandths of the em,
 * and scaled, which turns them into pixels. Nothing here changes shared state, so equal requests
 * give equal results.
 */
#include "font_model.h"

#include <algorithm>
#include <cctype>

namespace font_model {
namespace {

// Widths of the proportional face in thousandths of the em, for the bytes
// 0x20 to 0xFF of code page 1252 (0: the default character). They are the
// advances of DejaVu Sans Condensed, whose glyphs this face draws, so that
// the glyphs sit in their cells as their designer spaced them.
constexpr short kRegular[224] = {
    286, 360, 414, 754, 572, 855, 702, 247, 351, 351, 450, 754, 286, 325, 286, 303,
    572, 572, 572, 572, 572, 572, 572, 572, 572, 572, 303, 303, 754, 754, 754, 478,
    900, 615, 617, 628, 693, 568, 518, 697, 677, 265, 265, 590, 501, 776, 673, 708,
    542, 708, 625, 571, 549, 659, 615, 890, 616, 549, 616, 351, 303, 351, 754, 450,
    450, 551, 571, 495, 571, 554, 316, 571, 570, 250, 250, 521, 250, 876, 570, 550,
    571, 571, 370, 469, 353, 570, 532, 736, 532, 532, 472, 572, 303, 572, 754, 0,
    572, 0, 286, 316, 466, 900, 450, 450, 450, 1208, 571, 360, 962, 0, 616, 0,
    0, 286, 286, 466, 466, 531, 450, 900, 450, 900, 469, 360, 920, 0, 472, 549,
    286, 360, 572, 572, 572, 572, 303, 450, 450, 900, 424, 550, 754, 325, 900, 450,
    450, 754, 360, 360, 450, 572, 572, 286, 450, 360, 424, 550, 872, 872, 872, 478,
    615, 615, 615, 615, 615, 615, 876, 628, 568, 568, 568, 568, 265, 265, 265, 265,
    697, 673, 708, 708, 708, 708, 708, 754, 708, 659, 659, 659, 659, 549, 544, 567,
    551, 551, 551, 551, 551, 551, 883, 495, 554, 554, 554, 554, 250, 250, 250, 250,
    550, 570, 550, 550, 550, 550, 550, 754, 550, 570, 570, 570, 570, 532, 571, 532,
};
// Laid out like kRegular, with zeros at the same bytes.
constexpr short kBold[224] = {
    313, 410, 469, 754, 626, 901, 785, 275, 411, 411, 470, 754, 342, 374, 342, 329,
    626, 626, 626, 626, 626, 626, 626, 626, 626, 626, 360, 360, 754, 754, 754, 522,
    900, 696, 686, 660, 747, 615, 615, 738, 753, 334, 334, 697, 573, 896, 753, 765,
    659, 765, 693, 648, 614, 730, 696, 993, 694, 651, 652, 411, 329, 411, 754, 450,
    450, 607, 644, 533, 644, 610, 391, 644, 641, 308, 308, 598, 308, 938, 641, 618,
    644, 644, 444, 536, 430, 641, 586, 831, 580, 586, 523, 641, 329, 641, 754, 0,
    626, 0, 342, 391, 591, 900, 450, 450, 450, 1296, 648, 371, 1050, 0, 652, 0,
    0, 342, 342, 591, 591, 575, 450, 900, 450, 900, 536, 371, 984, 0, 523, 651,
    313, 410, 626, 626, 572, 626, 329, 450, 450, 900, 507, 581, 754, 374, 900, 450,
    450, 754, 394, 394, 450, 662, 572, 342, 450, 394, 507, 581, 932, 932, 932, 522,
    696, 696, 696, 696, 696, 696, 976, 660, 615, 615, 615, 615, 334, 334, 334, 334,
    754, 753, 765, 765, 765, 765, 765, 754, 765, 730, 730, 730, 730, 651, 664, 647,
    607, 607, 607, 607, 607, 607, 943, 533, 610, 610, 610, 610, 308, 308, 308, 308,
    618, 641, 618, 618, 618, 618, 618, 754, 618, 641, 641, 641, 641, 586, 644, 586,
};

constexpr int kFixedWidth = 602;
constexpr int kDefaultWidth = 500;
constexpr int kDefaultWidthBold = 550;

// The upper half of code page 1252 where it differs from Latin-1.
constexpr std::uint16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects a name already in lower case, which realize provides through lower.
bool fixed_name(const std::string& n) {
    return n == "courier" || n == "courier new" || n == "fixedsys" || n == "terminal" || n == "lucida console";
}

bool known_proportional(const std::string& n) {
    return n == "ms sans serif" || n == "arial" || n == "times new roman" || n == "system" || n == "helv" ||
           n == "tms rmn" || n == "ms serif" || n == "small fonts" || n == "ms shell dlg";
}

// Thousandths of the em, before any scale.
int width_of(const Font& f, unsigned char c) {
    // Comes before the table lookup, so in the fixed face even control characters are 602 wide.
    if (f.face == Face::fixed) return kFixedWidth;
    int w = c >= 0x20 ? (f.bold ? kBold : kRegular)[c - 0x20] : 0;
    if (w == 0 || unicode_of(c) == 0) w = f.bold ? kDefaultWidthBold : kDefaultWidth;
    return w;
}

int scaled(const Font& f, int w) {
    // Widened to long first: em 1000, width 1296 and scale 10000 multiply to about 13 thousand
    // million, too much for a 32-bit int. The 500 rounds to the nearest pixel: em 11 and width 890
    // give 9790, plus 500, so 10.
    long v = (static_cast<long>(f.em) * w * f.scale / 1000 + 500) / 1000;
    // Even a tiny em moves the pen on by one pixel.
    return static_cast<int>(std::max(1L, v));
}

}  // namespace

std::uint32_t unicode_of(unsigned char c) {
    if (c < 0x20 || c == 0x7F) return 0;
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80];
    return c;
}

// Ascent and descent are rounded separately, exactly as in metrics, so that em_for_cell and the
// reported height agree. For em 13 they are 12 and 3, together 15.
int cell_height(int em) { return (em * 93 + 50) / 100 + (em * 24 + 50) / 100; }

// The cell height never falls as the em grows, so the first em that is too tall ends the search.
// For cell 13 the answer is 11, since em 12 needs 14. A cell of 1 or less gives 1.
int em_for_cell(int cell) {
    int em = 1;
    while (em < 1000 && cell_height(em + 1) <= cell) ++em;
    return em;
}

Font realize(const Request& r) {
    Font f;
    std::string name = lower(r.face_name);
    bool fixed = fixed_name(name);
    // Pitch and family matter only for an unknown or empty name; "Arial" stays proportional even
    // with FIXED_PITCH.
    if (!fixed && !known_proportional(name)) {
        bool fixed_pitch = (r.pitch_and_family & 0x03) == 1;  // FIXED_PITCH
        bool modern = (r.pitch_and_family & 0xF0) == 0x30;    // FF_MODERN
        fixed = fixed_pitch || modern;
    }
    f.face = fixed ? Face::fixed : Face::proportional;
    // The limit is applied before the cast, so a huge height is not cut down to a wrong int.
    if (r.height < 0) f.em = static_cast<int>(std::min(-r.height, 1000L));
    else if (r.height > 0) f.em = em_for_cell(static_cast<int>(std::min(r.height, 2000L)));
    else f.em = 13;
    f.weight = r.weight == 0 ? 400 : static_cast<int>(std::clamp(r.weight, 1L, 1000L));
    f.bold = f.weight >= 600;
    f.italic = r.italic;
    f.underline = r.underline;
    f.strike_out = r.strike_out;
    f.char_set = r.char_set;
    f.face_name = r.face_name.empty() ? (fixed ? "Courier New" : "MS Sans Serif") : r.face_name;
    // Must follow the face, em and bold settings, and needs f.scale still at 1000 to measure the
    // natural width. Courier at em 13 has an 'x' of 8 pixels, so a width of 16 gives scale 2000.
    // The divisor is at least 1 because scaled never returns less.
    if (r.width > 0) {
        int natural = scaled(f, width_of(f, 'x'));
        f.scale = static_cast<int>(std::clamp(r.width * 1000L / natural, 100L, 10000L));
    }
    return f;
}

int advance(const Font& f, unsigned char c) { return scaled(f, width_of(f, c)); }

// Each character is rounded on its own, so the total matches the pen positions: "iiii" at em 11 in
// the regular proportional face is 4 x 3 = 12, though the unrounded sum is 11.
int text_width(const Font& f, std::string_view text) {
    int w = 0;
    for (char c : text) w += advance(f, static_cast<unsigned char>(c));
    return w;
}

Metrics metrics(const Font& f) {
    Metrics m{};
    m.ascent = (f.em * 93 + 50) / 100;
    m.descent = (f.em * 24 + 50) / 100;
    m.height = m.ascent + m.descent;
    m.internal_leading = m.height - f.em;
    m.external_leading = 0;
    m.ave_char_width = advance(f, 'x');
    int widest = 0;
    // Covers all 256 bytes, not just letters: in the regular proportional face byte 0x89, at 1208
    // thousandths, is the widest.
    for (int c = 0; c < 256; ++c) widest = std::max(widest, advance(f, static_cast<unsigned char>(c)));
    m.max_char_width = widest;
    // Reports one of two weights, whatever number was asked for: 600 comes back as 700.
    m.weight = f.bold ? 700 : 400;
    m.fixed_pitch = f.face == Face::fixed;
    return m;
}

}  // namespace font_model
