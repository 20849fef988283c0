/*
 * Turns characters into marked pixels of a mask, with FreeType finding the glyphs and cairo
 * drawing them. A single Glyphs object keeps the library, the opened faces and the scaled fonts
 * for the life of the process. Both public functions take its mutex and call load() before they
 * look at it, and the helpers that are passed it rely on that lock. draw_glyphs marks boxes
 * straight into the mask, but collects real glyphs and draws them in one go.
 */
#include "gdi_glyphs.h"

#include "gdi_mask.h"
#include "machine.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace gdi {
namespace {

// Both pointers stay null when the file could not be opened. The cairo face draws through the
// FT_Face, which therefore has to stay open as long as the cairo face is in use.
struct FaceFile {
    FT_Face ft = nullptr;
    cairo_font_face_t* cairo = nullptr;
};

struct Glyphs {
    std::mutex mutex;
    FT_Library library = nullptr;
    // Set before the first attempt, so missing files are not searched for again on every call.
    bool tried = false;
    FaceFile faces[2][4];  // [fixed, proportional][regular, bold, italic, bold italic]
    // Keyed by face, style, em and scale. A null value remembers a font that cairo could not make.
    std::map<std::tuple<int, int, int, int>, cairo_scaled_font_t*> scaled;
};

// Allocated once and not deleted, so it still works while other static objects are being
// destroyed.
Glyphs& glyphs() {
    static auto* g = new Glyphs();
    return *g;
}

// The order must match face_index() and style_index(): bold adds 1 and italic adds 2, so bold
// italic is column 3.
const char* const kFiles[2][4] = {
    {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"},
    {"DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf", "DejaVuSansCondensed-Oblique.ttf",
     "DejaVuSansCondensed-BoldOblique.ttf"},
};

std::filesystem::path font_dir() {
    if (auto v = machine::setting("display.fonts")) return *v;
    return "/usr/share/fonts/truetype/dejavu";
}

void load(Glyphs& g) {
    if (g.tried) return;
    g.tried = true;
    if (FT_Init_FreeType(&g.library) != 0) {
        g.library = nullptr;
        return;
    }
    std::filesystem::path dir = font_dir();
    for (int f = 0; f < 2; ++f)
        for (int s = 0; s < 4; ++s) {
            FT_Face face = nullptr;
            std::string path = (dir / kFiles[f][s]).string();
            // A missing file leaves its slot empty, and the others still load.
            if (FT_New_Face(g.library, path.c_str(), 0, &face) != 0) continue;
            g.faces[f][s].ft = face;
            g.faces[f][s].cairo = cairo_ft_font_face_create_for_ft_face(face, 0);
        }
}

int face_index(const font_model::Font& f) { return f.face == font_model::Face::fixed ? 0 : 1; }
int style_index(const font_model::Font& f) { return (f.bold ? 1 : 0) + (f.italic ? 2 : 0); }

// The face file for a font: its own style, else the regular file of the face.
FaceFile* face_for(Glyphs& g, const font_model::Font& f) {
    FaceFile* ff = &g.faces[face_index(f)][style_index(f)];
    // Null comes back only when the regular file is missing too; the text is then drawn as boxes.
    if (!ff->cairo) ff = &g.faces[face_index(f)][0];
    return ff->cairo ? ff : nullptr;
}

cairo_scaled_font_t* scaled_for(Glyphs& g, const font_model::Font& f, FaceFile& ff) {
    auto key = std::make_tuple(face_index(f), style_index(f), f.em, f.scale);
    auto it = g.scaled.find(key);
    if (it != g.scaled.end()) return it->second;
    cairo_matrix_t font_matrix, ctm;
    // The scale stretches the width alone, in thousandths: an em of 11 with a scale of 1500 gives
    // glyphs 16.5 wide and 11 high.
    cairo_matrix_init_scale(&font_matrix, f.em * f.scale / 1000.0, f.em);
    cairo_matrix_init_identity(&ctm);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(ff.cairo, &font_matrix, &ctm, opt);
    cairo_font_options_destroy(opt);
    // On failure cairo returns an object in an error state, not null, so the status has to be
    // asked for.
    if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(sf);
        sf = nullptr;
    }
    g.scaled[key] = sf;
    return sf;
}

// Fills the columns x0 to x1 - 1 and rows y0 to y1 - 1, cut to the mask. Coordinates are the
// surface's: in a mask at (10, 20) that is 5 wide, pixel (12, 21) is bit 1 * 5 + 2 = 7.
void mark(Mask& m, int x0, int y0, int x1, int y1) {
    for (int y = std::max(y0, m.y); y < std::min(y1, m.y + m.h); ++y)
        for (int x = std::max(x0, m.x); x < std::min(x1, m.x + m.w); ++x)
            m.bits[static_cast<size_t>(y - m.y) * m.w + (x - m.x)] = 1;
}

// The default character: a hollow box one pixel inside its cell, from the
// baseline up to the height of a capital.
void box(Mask& m, const font_model::Font& f, int x, int y) {
    int w = font_model::advance(f, 0x7F);
    // Seven tenths of the em, rounded: an em of 11 gives (77 + 5) / 10 = 8 rows above the
    // baseline.
    int top = y - (f.em * 7 + 5) / 10;
    // The right edge is exclusive, so an advance of 7 gives five columns with a blank one on
    // either side; the minimum of 2 keeps one column in a very narrow cell.
    int l = x + 1, r = x + std::max(2, w - 1);
    mark(m, l, top, r, top + 1);
    mark(m, l, y - 1, r, y);
    mark(m, l, top, l + 1, y);
    mark(m, r - 1, top, r, y);
}

}  // namespace

// Asks only for the two regular files, as the other styles can fall back on them.
bool glyph_files_found() {
    Glyphs& g = glyphs();
    std::lock_guard lock(g.mutex);
    load(g);
    return g.faces[0][0].cairo && g.faces[1][0].cairo;
}

void draw_glyphs(Mask& m, const font_model::Font& f, std::string_view text, const std::vector<int>& xs, int y) {
    if (m.w <= 0 || m.h <= 0) return;
    Glyphs& g = glyphs();
    std::lock_guard lock(g.mutex);
    load(g);
    FaceFile* ff = face_for(g, f);
    cairo_scaled_font_t* sf = ff ? scaled_for(g, f, *ff) : nullptr;
    std::vector<cairo_glyph_t> list;
    for (size_t i = 0; i < text.size() && i < xs.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t u = font_model::unicode_of(c);
        if (u == 0x20 || u == 0xA0) continue;
        // FreeType answers 0 for a character the face lacks. Without a scaled font every index is
        // 0 as well, so the list stays empty and cairo is not reached with a null font.
        FT_UInt index = (sf && u) ? FT_Get_Char_Index(ff->ft, u) : 0;
        if (index == 0) {
            box(m, f, xs[i], y);
            continue;
        }
        list.push_back(cairo_glyph_t{index, static_cast<double>(xs[i]), static_cast<double>(y)});
    }
    if (list.empty()) return;
    // Drawn over the same rectangle as the mask, so the bits match one to one; merging only sets
    // bits and keeps the boxes and earlier marks.
    Mask drawn = rasterize(RECT{m.x, m.y, m.x + m.w, m.y + m.h}, [&](cairo_t* cr) {
        cairo_set_scaled_font(cr, sf);
        cairo_show_glyphs(cr, list.data(), static_cast<int>(list.size()));
    });
    for (size_t i = 0; i < drawn.bits.size() && i < m.bits.size(); ++i)
        if (drawn.bits[i]) m.bits[i] = 1;
}

}  // namespace gdi
