// The display's colours. The stand-in's screen has 16 colours, 256 colours
// (the default, as most PCs of the time) or true colour, chosen by the
// machine setting `display.colors` (16, 256 or true). With a palette, every
// colour that reaches the screen or a bitmap compatible with it becomes the
// nearest colour of the system palette (the 16 VGA colours, or the 20
// static colours of a 256-colour display), by distance in red, green and
// blue; ties go to the lower palette index. Brushes are not dithered: a
// solid brush paints its nearest colour, as pens and text do. On a palette
// display the raster operations work on palette indexes, as the hardware
// does, so that inverting twice gives the colour back (the static colours
// sit at indexes 0 to 9 and 246 to 255, each the inverse of its partner).
#pragma once

#include "gdi_surface.h"

#include <vector>

namespace gdi {

// 4 (16 colours), 8 (256 colours) or 24 (true colour).
int display_bits();
// Switches the display's colours for this process (tests; the setting
// otherwise decides at the first drawing call).
void set_display_bits(int bits);

// The system palette in use (empty for true colour).
const std::vector<Pixel>& display_palette();

Pixel nearest_display(Pixel p);

// The palette index of a display pixel (its nearest colour's), and the
// colour at an index: false where a 256-colour palette has no static colour.
int palette_index(Pixel p);
bool palette_colour(int index, Pixel& out);
Pixel nearest_mono(Pixel p);

}  // namespace gdi

// The colour a device context's surface would show for `colour`.
COLORREF GetNearestColor(HDC dc, COLORREF colour);
