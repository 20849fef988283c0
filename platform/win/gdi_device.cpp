/*
 * Holds the one desktop surface that screen contexts draw on and reports the display's
 * capabilities. Size and colours come from the machine settings; screen_dc_create wraps the shared
 * surface in a new Dc and hands it to dc_enter, and GetDeviceCaps works its answers out from the
 * same size and colour depth.
 */
#include "gdi_device.h"

#include "gdi_colour.h"
#include "gdi_dc_state.h"
#include "machine.h"

namespace gdi {
namespace {

// Allocated once and never deleted, so static destruction at exit does not take the surface from
// code still running.
std::shared_ptr<Surface>& desktop() {
    static auto* s = new std::shared_ptr<Surface>();
    return *s;
}

}  // namespace

SIZE screen_size() {
    long w = machine::setting_number("screen.width", 640);
    long h = machine::setting_number("screen.height", 480);
    // A value out of range falls back to the default and is not clamped, each side on its own:
    // 5000 x 600 gives 640 x 600.
    if (w < 320 || w > 4096) w = 640;
    if (h < 200 || h > 4096) h = 480;
    return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

HDC screen_dc_create() {
    Lock lock(mutex());
    SIZE s = screen_size();
    auto& surface = desktop();
    // The surface is made at first use and again when the size setting changes. Contexts made
    // earlier keep the old surface through their own shared pointer.
    if (!surface || surface->width() != s.cx || surface->height() != s.cy) {
        surface = Surface::create(s.cx, s.cy, Format::colour);
        if (!surface) return 0;
    }
    auto d = std::make_shared<Dc>();
    d->surface = surface;
    d->bounds = RECT{0, 0, s.cx, s.cy};
    return dc_enter(std::move(d));
}

}  // namespace gdi

int GetDeviceCaps(HDC h, int index) {
    using namespace gdi;
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d) return 0;
    // A memory context holding a monochrome bitmap answers as a
    // monochrome device, as 1-bit bitmaps are drawn.
    bool mono = d->surface && d->surface->format() == Format::mono;
    int bits = mono ? 1 : display_bits();
    SIZE s = screen_size();
    switch (index) {
    case DRIVERVERSION: return 0x400;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // 254 / 960 is 25.4 mm over 96 dots, in whole numbers: 640 pixels give 169 and 480 give 127.
    case HORZSIZE: return static_cast<int>(s.cx * 254 / 960);  // millimetres at 96 dpi
    case VERTSIZE: return static_cast<int>(s.cy * 254 / 960);
    case HORZRES: return static_cast<int>(s.cx);
    case VERTRES: return static_cast<int>(s.cy);
    // A 16-colour display is four planes of one bit, as VGA drivers report.
    case BITSPIXEL: return bits == 4 ? 1 : bits;
    case PLANES: return bits == 4 ? 4 : 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return mono ? 2 : bits == 4 ? 16 : bits == 8 ? 20 : -1;
    case RASTERCAPS: {
        int caps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT;
        if (bits == 8) caps |= RC_PALETTE;
        return caps;
    }
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the 36 x 36 aspect, about 50.9, rounded.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return 96;
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return bits == 8 ? 256 : 0;
    case NUMRESERVED: return bits == 8 ? 20 : 0;
    case COLORRES: return bits == 8 ? 18 : 0;
    case CLIPCAPS: return 1;
    default: return 0;
    }
}
