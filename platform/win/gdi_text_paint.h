// Painting one line of text (inside the GDI only), shared by the text calls
// and DrawText.
#pragma once

#include "font_model.h"
#include "gdi_dc_state.h"

#include <string_view>
#include <vector>

namespace gdi {

font_model::Font font_of(const Dc& dc);

struct TextLine {
    std::string_view text;
    std::vector<int> advances;     // per character; tabs already widened
    std::vector<size_t> underline; // characters to underline (mnemonics), in order
    bool tabs_expanded = false;    // tabs are spacing, not drawn
};

// Draws a line whose cell has its top-left corner at (left, top) in surface
// coordinates: the cells filled with the background colour when `opaque`,
// then the glyphs in the text colour, all inside `limit` (surface
// coordinates) when given, and inside the context's clip.
void paint_line(Dc& dc, const font_model::Font& font, int left, int top, const TextLine& line, bool opaque,
                const RECT* limit);

// Advances of `text` with tabs expanded as TabbedTextOut does, measured
// from `start` (pixels from the tab origin).
std::vector<int> tabbed_advances(const font_model::Font& font, std::string_view text, int start, int positions,
                                 const int* tabs);

}  // namespace gdi
