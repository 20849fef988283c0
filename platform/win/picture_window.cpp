/*
 * Makes one picture of a top-level window together with the windows it owns and, on request, an
 * opened menu. picture_of_window collects the windows bottom first, works out the rectangle that
 * holds them in screen coordinates, lays their surfaces over the desktop colour, draws the menu
 * last and saves through picture_write. shot_modal does this for a dialog when PC_SHOTS names a
 * directory: it has the dialog painted first, then pictures it with its visible owner behind it.
 */
#include "picture_window.h"

#include "gdi_dc_state.h"
#include "gdi_look.h"
#include "gdi_object_kinds.h"
#include "gdi_rect.h"
#include "gdi_sys_colours.h"
#include "gdi_window_dc.h"
#include "gdi_window_look.h"
#include "menu.h"
#include "paint.h"
#include "picture.h"
#include "window.h"
#include "window_dc.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gdi {
namespace {

struct Piece {
    HWND hwnd;
    RECT screen;
};

HWND top_owner(HWND w) {
    // The limit of 64 steps ends the walk even if the owners formed a ring. A window without an
    // owner is its own top owner.
    for (int i = 0; i < 64 && w; ++i) {
        HWND o = GetWindow(w, GW_OWNER);
        if (!o) return w;
        w = o;
    }
    return w;
}

// The window and the visible top-level windows it owns, bottom first.
std::vector<Piece> pieces_of(HWND top) {
    std::vector<HWND> order;
    // EnumWindows takes a plain function, so the lambda captures nothing and the vector travels in
    // lParam.
    EnumWindows([](HWND h, LPARAM p) {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&order));
    std::vector<Piece> out;
    // EnumWindows lists the top of the z-order first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        HWND h = *it;
        win::WindowGeometry g;
        if (!win::window_geometry(h, &g)) continue;
        // Windows belong together when their chains of owners end at the same window. If a main
        // window owns a dialog that owns a box, both join the main window's picture; the main
        // window does not join the dialog's.
        bool mine = h == top || (g.visible && h != top && top_owner(h) == top_owner(top) && top_owner(h) != h);
        // The first piece is always top itself, even when hidden: until it is in, out is empty and
        // related windows lower in the z-order are passed over.
        if (h == top || (mine && !out.empty())) out.push_back(Piece{h, g.window});
    }
    return out;
}

int find_bar_item(const std::vector<look::MenuItem>& items, const std::string& name) {
    // Compares the text before a tab, without "&" and in lower case, so "file" finds "&File". Of
    // two equal items the first wins.
    auto plain = [](const std::string& s) {
        std::string o;
        for (char c : s) {
            if (c == '\t') break;
            if (c != '&') o.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        return o;
    };
    for (size_t i = 0; i < items.size(); ++i)
        if (plain(items[i].text) == plain(name)) return static_cast<int>(i);
    return -1;
}

void copy_in(Surface& to, const Surface& from, int x0, int y0) {
    for (int y = 0; y < from.height(); ++y) {
        int ty = y0 + y;
        // Parts of the window outside the picture are skipped, as put is given only coordinates
        // within it.
        if (ty < 0 || ty >= to.height()) continue;
        for (int x = 0; x < from.width(); ++x) {
            int tx = x0 + x;
            if (tx >= 0 && tx < to.width()) to.put(tx, ty, from.get(x, y));
        }
    }
    to.touched();
}

}  // namespace

bool picture_of_window(HWND top, const std::filesystem::path& path, const ShotOptions& options) {
    win::WindowGeometry tg;
    // A child window is refused because its top is another window, and a window without a surface
    // has nothing to copy.
    if (!win::window_geometry(top, &tg) || tg.top != top || !window_surface_of(top)) return false;
    std::vector<Piece> pieces = pieces_of(top);
    RECT bounds = tg.window;
    for (const Piece& p : pieces) UnionRect(&bounds, &bounds, &p.screen);

    // An open menu: the bar item pressed in, its popup below it.
    int open = -1;
    std::vector<look::MenuItem> popup;
    RECT item{};
    POINT popup_at{0, 0};
    SIZE popup_size{0, 0};
    look::Frame f = frame_of(top);
    HDC scratch = CreateCompatibleDC(0);
    // A menu asked for on a window without a menu bar is ignored, whereas a name not found on the
    // bar fails the whole picture.
    if (!options.open_menu.empty() && f.menu_bar) {
        open = find_bar_item(f.menu, options.open_menu);
        if (open < 0) {
            DeleteDC(scratch);
            return false;
        }
        f.menu_open = open;
        // The layout has one rectangle for each bar item in the same order, so the item's index
        // serves for both. Its coordinates count from the window's corner, which is why the
        // window's position is added below.
        item = look::menu_bar_layout(scratch, look::frame_menu_bar(f), f.menu)[static_cast<size_t>(open)];
        popup = menu_items_of(GetSubMenu(GetMenu(top), open));
        popup_size = look::popup_menu_size(scratch, popup);
        popup_at = POINT{tg.window.left + item.left, tg.window.top + item.bottom + 1};
        RECT pr{popup_at.x, popup_at.y, popup_at.x + popup_size.cx, popup_at.y + popup_size.cy};
        // The popup may reach outside the windows, so the bounds have to grow before the picture
        // is created with their size.
        UnionRect(&bounds, &bounds, &pr);
    }
    DeleteDC(scratch);

    Lock lock(mutex());
    auto picture = Surface::create(bounds.right - bounds.left, bounds.bottom - bounds.top, Format::colour);
    if (!picture) return false;
    // Shows wherever the bounds are covered by no window, such as beside a dialog that sticks out.
    Pixel desk = picture->fit_colour(GetSysColor(COLOR_BACKGROUND));
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x) picture->put(x, y, desk);
    // Bottom first, so that upper windows cover lower ones. Screen positions become picture
    // positions by subtracting the corner of the bounds: a window at 130 with the bounds starting
    // at 100 goes to column 30.
    for (const Piece& p : pieces)
        if (auto s = window_surface_of(p.hwnd)) copy_in(*picture, *s, p.screen.left - bounds.left, p.screen.top - bounds.top);

    if (open >= 0) {
        // Drawn on the picture only: the window itself keeps its look.
        auto b = std::make_shared<BitmapObject>();
        // The bitmap shares the picture's surface, so what is drawn through the context lands in
        // the picture, which outlives the bitmap.
        b->surface = picture;
        b->bits_pixel = 24;
        HBITMAP bm = table_add(b);
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, bm);
        POINT origin{tg.window.left - bounds.left, tg.window.top - bounds.top};
        // The frame is drawn from 0,0, so the origin is moved to the window's place in the
        // picture, and then to the popup's for the menu.
        SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
        look::frame(dc, f);
        SetViewportOrgEx(dc, popup_at.x - bounds.left, popup_at.y - bounds.top, nullptr);
        look::popup_menu(dc, popup, -1);
        // The bitmap must be out of the context before it can be deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    return picture_write(*picture, RECT{0, 0, picture->width(), picture->height()}, path);
}

// Returns the path of the file written, or an empty path when PC_SHOTS is unset or empty, box is
// no window or the picture fails.
std::filesystem::path shot_modal(HWND box) {
    const char* dir = std::getenv("PC_SHOTS");
    if (!dir || !*dir || !IsWindow(box)) return {};
    static std::atomic<int> count{0};
    // The box painted now, children too, so that the picture shows it.
    RedrawWindow(box, nullptr, 0, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    std::string title = win::window_text(box);
    std::string name;
    for (char c : title) {
        if (name.size() >= 40) break;
        // Anything else, such as a slash or a colon, becomes an underscore, so the title cannot
        // name another directory: "Open a/b" gives "Open a_b".
        bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == ' ' || c == '-' || c == '_' || c == '.';
        name.push_back(plain ? c : '_');
    }
    char number[16];
    // Numbers run through the whole process in the order of the calls, and a failed picture still
    // uses one up. The seventh begins "007-".
    std::snprintf(number, sizeof number, "%03d-", ++count);
    std::error_code ec;
    // An error is not examined here: without the directory the write below fails and the result is
    // an empty path.
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path path = std::filesystem::path(dir) / (number + (name.empty() ? std::string("box") : name) + ".png");
    HWND owner = top_owner(box);
    win::WindowGeometry g;
    // With a hidden owner the box is pictured alone.
    HWND base = (owner != box && win::window_geometry(owner, &g) && g.visible) ? owner : box;
    // What else waits to be painted (the owner's frame turning inactive)
    // is painted too.
    if (base != box) RedrawWindow(base, nullptr, 0, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (!picture_of_window(base, path)) return {};
    return path;
}

}  // namespace gdi
