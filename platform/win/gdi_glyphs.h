// Glyphs for the font model's faces, from Debian's DejaVu fonts (the
// directory the machine setting `display.fonts` names, else
// /usr/share/fonts/truetype/dejavu): DejaVu Sans Condensed for the
// proportional face, DejaVu Sans Mono for the fixed one, each with its
// bold, oblique and bold oblique files. Glyphs are drawn without
// anti-aliasing, fully hinted, each at the position the model gives it, so
// the font files decide only how a character looks, never where text goes.
// A character the files lack (or every character, when the files are
// missing) is drawn as a hollow box.
#pragma once

#include "font_model.h"
#include "gdi_raster.h"

#include <string_view>
#include <vector>

namespace gdi {

// Marks into `mask` (already sized) the glyphs of `text`, character i with
// its left edge at x[i] (surface coordinates), on the baseline y.
void draw_glyphs(Mask& mask, const font_model::Font& font, std::string_view text, const std::vector<int>& x, int y);

// Whether the glyph files of both faces were found (tests of the pictures
// say so when they are not).
bool glyph_files_found();

}  // namespace gdi
