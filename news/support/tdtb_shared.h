// What every tool-bar window of the process shares: the two memory
// contexts that hold the button bitmap being drawn and the mask, the 24 x 22
// monochrome mask bitmap (made with the first window, deleted with the
// last), the halftone brush (counted the same way, made again when the
// system colours change), the colours last seen, the bitmap entry last
// selected, the module whose bitmaps the latest CREATETOOLBAR named, and
// the library's own instance.
#pragma once

#include "win16_types.h"

namespace tdtb {

struct SeenColours {
    COLORREF face = 0;
    COLORREF shadow = 0;
    COLORREF highlight = 0;
    COLORREF frame = 0;
    bool operator==(const SeenColours&) const = default;
};

struct Shared {
    HINSTANCE instance = 0;        // the library's
    HINSTANCE bitmap_module = 0;   // the latest CREATETOOLBAR's
    HDC bitmap_dc = 0;
    HDC mask_dc = 0;
    HBITMAP mask = 0;
    HGDIOBJ bitmap_dc_default = 0;
    HGDIOBJ mask_dc_default = 0;
    int context_users = 0;
    HBRUSH halftone = 0;
    int halftone_users = 0;
    SeenColours seen;
    // Counts the changes of the colours, so that every window drops its
    // made bitmaps after a change, not only the first to paint after it.
    WORD colour_changes = 0;
    int selected_entry = -1;       // in the table of the window painting
};

Shared& shared();

// Take and give back a share of the contexts and of the halftone brush;
// the first take makes them, the last give-back deletes them. A take that
// fails leaves nothing behind.
[[nodiscard]] bool take_contexts();
void give_back_contexts();
[[nodiscard]] bool take_halftone();
void give_back_halftone();

// The four colours now; when any differs from the last seen ones they are
// kept, the halftone brush is made anew and the change counted. True when
// they changed.
bool refresh_colours();

}  // namespace tdtb
