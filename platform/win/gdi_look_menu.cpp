/*
 * Lays out and paints menu bars and popup menus. The layout functions measure in the menu font and
 * return rectangles in item order; the painters call those same functions, so what is drawn
 * matches what a caller gets from them. Bar rectangles lie in the coordinates of the bar passed
 * in, while popup rectangles count from the popup's own corner at 0,0. An open or hot index that
 * matches no item simply marks nothing.
 */
#include "gdi_look.h"

#include "gdi_dc.h"
#include "gdi_drawtext.h"
#include "gdi_look_paint.h"
#include "gdi_objects.h"
#include "gdi_rect.h"
#include "gdi_sys_colours.h"
#include "gdi_text.h"

#include <algorithm>

namespace gdi::look {
namespace {

// Menu bar rows and items; popup menus' items, separators, the room for a
// check mark on the left and for an arrow on the right.
constexpr int kBarRow = 19;
constexpr int kBarPad = 7;
// Two pixels of raised edge plus one of menu colour.
constexpr int kPopupBorder = 3;
constexpr int kItemHeight = 17;
constexpr int kSeparatorHeight = 8;
constexpr int kCheckRoom = 17;
constexpr int kArrowRoom = 15;
constexpr int kAccelGap = 12;

// The label and the accelerator text of an item ("&Open...\tCtrl+O").
void split(const std::string& text, std::string& label, std::string& accel) {
    // Without a tab, find gives npos, so the label is the whole text and the accelerator is empty.
    size_t tab = text.find('\t');
    label = text.substr(0, tab);
    accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

int text_width(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right;
}

// Selects a font for the length of a scope and puts the old one back on the way out. The layout
// functions need this because they do not save the DC, which must outlive the object.
class WithFont {
public:
    WithFont(HDC dc, HFONT f) : dc_(dc), old_(SelectObject(dc, f)) {}
    ~WithFont() { SelectObject(dc_, old_); }

private:
    HDC dc_;
    HGDIOBJ old_;
};

void item_text(HDC dc, const std::string& text, RECT r, UINT format, bool grayed, bool hot) {
    SetBkMode(dc, TRANSPARENT);
    // The embossed look is for the plain menu background; on the highlight bar a grayed item gets
    // flat grey text.
    if (grayed && !hot) {
        embossed_text(dc, text.c_str(), r, format);
        return;
    }
    SetTextColor(dc, grayed ? GetSysColor(COLOR_GRAYTEXT) : hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT));
    DrawTextA(dc, text.c_str(), -1, &r, format);
}

}  // namespace

std::vector<RECT> menu_bar_layout(HDC dc, const RECT& bar, const std::vector<MenuItem>& items) {
    WithFont font(dc, menu_font());
    std::vector<RECT> out;
    int x = bar.left, y = bar.top;
    for (const MenuItem& it : items) {
        // A separator takes no width but still gets a rectangle, so indices keep matching the
        // items.
        int w = it.separator ? 0 : text_width(dc, it.text) + 2 * kBarPad;
        // An item wider than the bar stays where it is when it is first in its row; wrapping it
        // would only leave an empty row.
        if (x + w > bar.right && x > bar.left) {
            x = bar.left;
            y += kBarRow;
        }
        out.push_back(RECT{x, y, x + w, y + kBarRow - 1});
        x += w;
    }
    return out;
}

void menu_bar(HDC dc, const RECT& bar, const std::vector<MenuItem>& items, int open) {
    SaveDC(dc);
    fill_sys(dc, bar, COLOR_MENU);
    std::vector<RECT> rects = menu_bar_layout(dc, bar, items);
    // The layout call has put the caller's font back, so the menu font is selected again for
    // drawing.
    SelectObject(dc, menu_font());
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& it = items[i];
        if (it.separator || it.bitmap_or_owner_draw) continue;
        RECT r = rects[i];
        if (static_cast<int>(i) == open) {
            RECT e = r;
            DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
            OffsetRect(&r, 1, 1);
        }
        item_text(dc, it.text, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, it.grayed, false);
    }
    RestoreDC(dc, -1);
}

std::vector<RECT> popup_menu_layout(HDC dc, const std::vector<MenuItem>& items) {
    WithFont font(dc, menu_font());
    int label = 0, accel = 0;
    for (const MenuItem& it : items) {
        if (it.separator) continue;
        std::string l, a;
        split(it.text, l, a);
        label = std::max(label, text_width(dc, l));
        accel = std::max(accel, text_width(dc, a));
    }
    // A label column of 60 and accelerators of 40 give 17 + 60 + 12 + 40 + 15 = 144; with no
    // accelerators it is 92.
    int width = kCheckRoom + label + (accel ? kAccelGap + accel : 0) + kArrowRoom;
    std::vector<RECT> out;
    int y = kPopupBorder;
    for (const MenuItem& it : items) {
        int h = it.separator ? kSeparatorHeight : kItemHeight;
        out.push_back(RECT{kPopupBorder, y, kPopupBorder + width, y + h});
        y += h;
    }
    // An empty menu still returns one flat rectangle, because popup_menu_size reads the last
    // element.
    if (out.empty()) out.push_back(RECT{kPopupBorder, kPopupBorder, kPopupBorder + width, kPopupBorder});
    return out;
}

SIZE popup_menu_size(HDC dc, const std::vector<MenuItem>& items) {
    std::vector<RECT> r = popup_menu_layout(dc, items);
    // The last item is the lowest and all share one right edge. Two items and a separator end at 3
    // + 17 + 17 + 8 = 45, giving a height of 48.
    return SIZE{r.back().right + kPopupBorder, r.back().bottom + kPopupBorder};
}

void popup_menu(HDC dc, const std::vector<MenuItem>& items, int hot) {
    SaveDC(dc);
    std::vector<RECT> rects = popup_menu_layout(dc, items);
    SIZE size = popup_menu_size(dc, items);
    RECT all{0, 0, size.cx, size.cy};
    DrawEdge(dc, &all, EDGE_RAISED, BF_RECT | BF_ADJUST);
    fill_sys(dc, all, COLOR_MENU);
    SelectObject(dc, menu_font());
    for (size_t i = 0; i < items.size(); ++i) {
        const MenuItem& it = items[i];
        RECT r = rects[i];
        if (it.separator) {
            // For a separator from 20 to 28 the lines fall on 23 and 24, with 3 pixels free above
            // and below.
            int mid = (r.top + r.bottom) / 2 - 1;
            fill(dc, RECT{r.left, mid, r.right, mid + 1}, GetSysColor(COLOR_3DSHADOW));
            fill(dc, RECT{r.left, mid + 1, r.right, mid + 2}, GetSysColor(COLOR_3DHILIGHT));
            continue;
        }
        bool is_hot = static_cast<int>(i) == hot;
        // Filled before the check below, so an owner-drawn item also gets its highlight.
        if (is_hot) fill_sys(dc, r, COLOR_HIGHLIGHT);
        if (it.bitmap_or_owner_draw) continue;
        std::string label, accel;
        split(it.text, label, accel);
        COLORREF mark = is_hot ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
        if (it.checked) check_mark(dc, r.left + (kCheckRoom - 7) / 2, (r.top + r.bottom) / 2 - 3, mark);
        RECT t{r.left + kCheckRoom, r.top, r.right - kArrowRoom, r.bottom};
        item_text(dc, label, t, DT_SINGLELINE | DT_LEFT | DT_VCENTER, it.grayed, is_hot);
        // Shares the label's rectangle, aligned right; the layout's width keeps the two apart.
        if (!accel.empty()) item_text(dc, accel, t, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_NOPREFIX, it.grayed, is_hot);
        if (it.popup) {
            RECT a{r.right - kArrowRoom, r.top, r.right - 2, r.bottom};
            int cx = (a.left + a.right) / 2, cy = (a.top + a.bottom) / 2;
            // Four columns of heights 7, 5, 3 and 1 form the submenu arrow.
            for (int k = 0; k < 4; ++k)
                fill(dc, RECT{cx - 2 + k, cy - 3 + k, cx - 1 + k, cy + 4 - k}, mark);
        }
    }
    RestoreDC(dc, -1);
}

}  // namespace gdi::look
