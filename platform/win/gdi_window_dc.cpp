/*
 * Keeps one colour surface for each top-level window and makes device contexts that draw on it. A
 * window's surface must be obtained through window_surface before window_dc_create can succeed.
 * Contexts share ownership of the surface, so dropping or replacing the entry does not pull it
 * from under an open one. The map is guarded by the GDI's recursive lock, which lets these
 * functions call each other while holding it.
 */
#include "gdi_window_dc.h"

#include "gdi_dc_state.h"

#include <map>

namespace gdi {
namespace {

std::map<HWND, std::shared_ptr<Surface>>& surfaces() {
    static auto* m = new std::map<HWND, std::shared_ptr<Surface>>();
    return *m;
}

}  // namespace

std::shared_ptr<Surface> window_surface(HWND top, int width, int height) {
    Lock lock(mutex());
    // A first request inserts an empty entry. As s refers to the entry itself, the assignment at
    // the end replaces the surface in the map, while a failed creation leaves the old one there.
    auto& s = surfaces()[top];
    if (s && s->width() == width && s->height() == height) return s;
    auto fresh = Surface::create(width, height, Format::colour);
    if (!fresh) return nullptr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) fresh->put(x, y, kWhite);
    if (s) {
        // Contexts still open keep drawing on the old surface; what they
        // draw there is lost, as on a window resized under them.
        for (int y = 0; y < std::min(height, s->height()); ++y)
            for (int x = 0; x < std::min(width, s->width()); ++x) fresh->put(x, y, s->get(x, y));
    }
    fresh->touched();
    s = fresh;
    return s;
}

std::shared_ptr<Surface> window_surface_of(HWND top) {
    Lock lock(mutex());
    auto it = surfaces().find(top);
    return it == surfaces().end() ? nullptr : it->second;
}

void window_surface_drop(HWND top) {
    Lock lock(mutex());
    surfaces().erase(top);
}

HDC window_dc_create(const WindowDcPlace& place) {
    Lock lock(mutex());
    auto surface = window_surface_of(place.top);
    if (!surface) return 0;
    auto d = std::make_shared<Dc>();
    d->surface = surface;
    d->origin = place.origin;
    d->bounds = RECT{0, 0, place.size.cx, place.size.cy};
    d->has_vis = true;
    d->vis = place.visible;
    d->hwnd = place.hwnd;
    d->owned_by_window = true;
    return dc_enter(std::move(d));
}

bool window_dc_release(HDC h) {
    Lock lock(mutex());
    auto d = dc_of(h);
    // Memory contexts are refused, since they do not belong to a window.
    if (!d || d->memory) return false;
    dc_remove(h);
    return true;
}

HWND window_dc_window(HDC h) {
    Lock lock(mutex());
    auto d = dc_of(h);
    return d ? d->hwnd : 0;
}

}  // namespace gdi
