// The objects behind GDI handles (inside the GDI only).
#pragma once

#include "font_model.h"
#include "gdi_objects.h"
#include "gdi_surface.h"
#include "gdi_table.h"

#include <memory>

namespace gdi {

struct PenObject : Object {
    Kind kind() const override { return Kind::pen; }
    LOGPEN pen{};
};

struct BrushObject : Object {
    Kind kind() const override { return Kind::brush; }
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    int sys_index = -1;                // a system-colour brush follows that colour
    std::shared_ptr<Surface> pattern;  // BS_PATTERN: 8 x 8
    HBITMAP pattern_source = 0;        // for GetObject
};

struct FontObject : Object {
    Kind kind() const override { return Kind::font; }
    LOGFONTA logfont{};
    font_model::Font font;
};

struct BitmapObject : Object {
    Kind kind() const override { return Kind::bitmap; }
    std::shared_ptr<Surface> surface;
    int bits_pixel = 1;
    HDC owner = 0;  // the memory context it is selected into
};

struct PaletteObject : Object {
    Kind kind() const override { return Kind::palette; }
};

// The colour a brush paints now (system-colour brushes follow the system
// colours), for brushes that are solid.
COLORREF brush_colour(const BrushObject& brush);

// The brush of a handle, the system-colour handles (1 to 31) included; null
// when the handle is no brush.
std::shared_ptr<BrushObject> brush_of(HBRUSH handle);

// The 1 x 1 monochrome bitmap that every new memory context holds.
HBITMAP default_bitmap();

// Makes sure the stock objects are in the table.
void ensure_stock();

}  // namespace gdi
