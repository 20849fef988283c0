#include "gdi_scroll.h"

#include "gdi_display_list.h"
#include "gdi_draw.h"
#include "gdi_raster.h"
#include "gdi_rect.h"

namespace gdi {

bool scroll_dc(HDC h, int dx, int dy, const RECT* scroll, const RECT* clip, Region& exposed) {
    Lock lock(mutex());
    auto d = dc_of(h);
    if (!d || !d->surface) return false;
    // The area in surface units: the scroll rectangle, within the clip
    // rectangle, within what the context may draw.
    RECT device = d->bounds;
    OffsetRect(&device, d->origin.x, d->origin.y);
    RECT area = scroll ? rect_to_surface(*d, *scroll) : device;
    if (clip) area = rect_intersect(area, rect_to_surface(*d, *clip));
    Region live = clip_region(*d).intersected(Region(area));
    // Pixels keep their picture where their source was live too.
    Region moved = live;
    moved.offset(dx, dy);
    Region kept = moved.intersected(live);
    Source s = source_of(*d, *d->surface, 0, -dx, -dy);
    s.to_mono = s.from_mono = false;
    raster(*d->surface, kept, kept.box(), rop3_index(SRCCOPY), nullptr, &s);
    exposed = live.subtracted(kept);
    POINT o = to_surface(*d, 0, 0);
    exposed.offset(-o.x, -o.y);
    record(*d, DrawRecord{"ScrollDC", scroll ? rect_to_device(*d, *scroll) : d->bounds, {POINT{dx, dy}}, {},
                          CLR_INVALID, CLR_INVALID, 0, 0});
    return true;
}

}  // namespace gdi

BOOL ScrollDC(HDC h, int dx, int dy, LPCRECT scroll, LPCRECT clip, HRGN update, LPRECT update_rect) {
    gdi::Region exposed;
    if (!gdi::scroll_dc(h, dx, dy, scroll, clip, exposed)) return FALSE;
    if (update) gdi::set_region(update, exposed);
    if (update_rect) *update_rect = exposed.box();
    return TRUE;
}
