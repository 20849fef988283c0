// Button bitmaps from a module's bitmap resource, in the colours of the
// moment: the bitmap's black, greys, white, blue and magenta become the
// button-text, shadow, face, highlight, selection and window colours.
#pragma once

#include "win16_types.h"

#include <cstdint>
#include <span>

namespace tdtb {

// The colour map: a colour-table entry (0x00RRGGBB) equal to a row's
// bitmap colour becomes that row's system colour now.
struct ColourRow {
    std::uint32_t in_bitmap;
    int system_colour;  // COLOR_*
};
std::span<const ColourRow> colour_map();

// Changes every matching entry of a DIB colour table in place.
void remap_colour_table(std::span<std::uint8_t> table_bytes);

// A device bitmap compatible with the screen holding the resource's image
// in the current colours, or 0 when the module has no such bitmap or its
// bytes are no 40-byte-header DIB of 1, 4 or 8 bits a pixel that fits them.
HBITMAP load_toolbar_bitmap(HINSTANCE module, WORD id);

}  // namespace tdtb
