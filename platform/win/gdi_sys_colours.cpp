#include "gdi_sys_colours.h"

#include "gdi_object_kinds.h"

#include <atomic>

namespace gdi {
namespace {

constexpr COLORREF kStandard[kSysColours] = {
    RGB(192, 192, 192),  // scroll bar
    RGB(0, 128, 128),    // desktop
    RGB(0, 0, 128),      // active caption
    RGB(128, 128, 128),  // inactive caption
    RGB(192, 192, 192),  // menu
    RGB(255, 255, 255),  // window
    RGB(0, 0, 0),        // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(255, 255, 255),  // caption text
    RGB(192, 192, 192),  // active border
    RGB(192, 192, 192),  // inactive border
    RGB(128, 128, 128),  // application workspace
    RGB(0, 0, 128),      // highlight
    RGB(255, 255, 255),  // highlighted text
    RGB(192, 192, 192),  // button face
    RGB(128, 128, 128),  // button shadow
    RGB(128, 128, 128),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(192, 192, 192),  // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(0, 0, 0),        // 3-D dark shadow
    RGB(192, 192, 192),  // 3-D light
    RGB(0, 0, 0),        // tool-tip text
    RGB(255, 255, 225),  // tool-tip background
};

std::atomic<COLORREF> g_colours[kSysColours] = {};
std::atomic<bool> g_ready{false};

void ready() {
    if (g_ready.exchange(true)) return;
    for (int i = 0; i < kSysColours; ++i) g_colours[i].store(kStandard[i]);
}

struct SysBrushes {
    HBRUSH handles[kSysColours] = {};
};

SysBrushes& sys_brushes() {
    static auto* b = new SysBrushes();
    return *b;
}

}  // namespace

bool set_sys_colours(int count, const int* indexes, const COLORREF* colours) {
    ready();
    bool any = false;
    for (int i = 0; i < count && indexes && colours; ++i) {
        if (indexes[i] < 0 || indexes[i] >= kSysColours) continue;
        g_colours[indexes[i]].store(colours[i] & 0xFFFFFFu);
        any = true;
    }
    return any;
}

void reset_sys_colours() {
    g_ready.store(false);
    ready();
}

COLORREF brush_colour(const BrushObject& b) {
    if (b.sys_index >= 0) return GetSysColor(b.sys_index);
    return b.colour;
}

std::shared_ptr<BrushObject> brush_of(HBRUSH h) {
    if (h >= 1 && h <= kSysColours) {
        HBRUSH real = GetSysColorBrush(static_cast<int>(h) - 1);
        return table_get_as<BrushObject>(real);
    }
    return table_get_as<BrushObject>(h);
}

}  // namespace gdi

DWORD GetSysColor(int index) {
    gdi::ready();
    if (index < 0 || index >= gdi::kSysColours) return 0;
    return gdi::g_colours[index].load();
}

HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index >= gdi::kSysColours) return 0;
    gdi::Lock lock(gdi::mutex());
    HBRUSH& h = gdi::sys_brushes().handles[index];
    if (!h) {
        auto b = std::make_shared<gdi::BrushObject>();
        b->stock = true;  // never deleted
        b->sys_index = index;
        h = gdi::table_add(std::move(b));
    }
    return h;
}
