// The LISTBOX control's picture and geometry: items from the top one down,
// each a line of its font high (or as its owner measured it), drawn in the
// colours of WM_CTLCOLORLISTBOX, selected ones highlighted, the caret item
// framed while the list has the focus; owner-drawn items by WM_DRAWITEM.
#include "control_common.h"
#include "control_listbox.h"

#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_objects.h"
#include "gdi_sys_colours.h"
#include "gdi_text.h"
#include "queue.h"
#include "window.h"

#include <algorithm>

namespace win::listbox {
namespace {

// The measured height counts only in a variable-height owner-drawn list. An index outside the
// list, or a height of 0 or less, falls back to the common item height.
int height_of(HWND hwnd, const ListBox& lb, int i) {
    if (owner_draw(hwnd) == LBS_OWNERDRAWVARIABLE && lb.model.valid(i)) {
        int h = lb.model.items[static_cast<size_t>(i)].height;
        return h > 0 ? h : lb.item_h;
    }
    return lb.item_h;
}

// Has the owner draw one item in full. The index must be valid, because the item's data is read
// without a check.
void draw_owner(HWND hwnd, ListBox& lb, HDC dc, int i, const RECT& r) {
    const list::Model& m = lb.model;
    DRAWITEMSTRUCT di{};
    di.CtlType = item_kind(lb);
    di.CtlID = item_id(hwnd, lb);
    di.itemID = static_cast<UINT>(i);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = (m.selected(i) ? ODS_SELECTED : 0) | (lb.focused && i == m.caret ? ODS_FOCUS : 0) |
                   (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    // For the list of a combo box the owner is given the combo's window, not that of the list.
    di.hwndItem = lb.in_combo ? lb.notify_to : hwnd;
    di.hDC = dc;
    di.rcItem = r;
    di.itemData = m.items[static_cast<size_t>(i)].data;
    // The structure lives on this stack frame, so it has to be sent, not posted.
    SendMessageA(item_owner(hwnd, lb), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

}  // namespace

// Adds up heights from the top item, which sits at y 0. With top 3 and items 16 high, item 5
// starts at 32 and item 1 at -32, so the rectangle may lie outside the client area.
RECT item_rect(HWND hwnd, ListBox& lb, int index) {
    RECT c;
    GetClientRect(hwnd, &c);
    int y = 0;
    if (index >= lb.model.top)
        for (int i = lb.model.top; i < index; ++i) y += height_of(hwnd, lb, i);
    else
        for (int i = index; i < lb.model.top; ++i) y -= height_of(hwnd, lb, i);
    return RECT{0, y, c.right, y + height_of(hwnd, lb, index)};
}

// Gives -1 above or below the client area and in the empty space under the last item. The x
// position is not looked at.
int item_at(HWND hwnd, ListBox& lb, POINT pt) {
    RECT c;
    GetClientRect(hwnd, &c);
    if (pt.y < 0 || pt.y >= c.bottom) return -1;
    int y = 0;
    for (int i = lb.model.top; i < lb.model.count(); ++i) {
        int h = height_of(hwnd, lb, i);
        if (pt.y < y + h) return i;
        y += h;
    }
    return -1;
}

int visible_count(HWND hwnd, ListBox& lb) {
    // How many whole items the client area shows from the top one (items
    // past the last counted at the fixed height).
    RECT c;
    GetClientRect(hwnd, &c);
    int y = 0, n = 0;
    for (int i = lb.model.top; i < lb.model.count(); ++i, ++n) {
        int h = height_of(hwnd, lb, i);
        // An item cut off by the lower edge is not counted, but the answer is at least 1 so that
        // paging and scrolling still move.
        if (y + h > c.bottom) return std::max(1, n);
        y += h;
    }
    // For example, five items of 16 in a client area of 300 use 80; the other 220 hold 13 more,
    // which makes 18.
    return std::max(1, n + static_cast<int>(c.bottom - y) / std::max(1, lb.item_h));
}

void show_item(HWND hwnd, ListBox& lb, int index) {
    // Scrolls no further than needed: an item above the view becomes the top one, and for one
    // below it the top moves down step by step, counting afresh because heights may differ. With
    // ten visible and top 0, item 12 gives top 3.
    if (!lb.model.valid(index)) return;
    if (index < lb.model.top) lb.model.top = index;
    while (index >= lb.model.top + std::max(1, visible_count(hwnd, lb)) && lb.model.top < index) ++lb.model.top;
    update_scroll(hwnd, lb);
}

void update_scroll(HWND hwnd, ListBox& lb) {
    if (!(ctl::style_of(hwnd) & WS_VSCROLL)) return;
    int max = std::max(0, lb.model.count() - std::max(1, visible_count(hwnd, lb)));
    // The range is set without a redraw and the position with one, so the bar is drawn once with
    // both values in place.
    SetScrollRange(hwnd, SB_VERT, 0, max, FALSE);
    SetScrollPos(hwnd, SB_VERT, std::min(lb.model.top, max), TRUE);
}

void paint(HWND hwnd, ListBox& lb) {
    ctl::Paint p(hwnd, lb.font);
    HDC dc = p.dc();
    if (!dc) return;
    RECT c = p.client();
    HBRUSH brush = ctl::colours(hwnd, dc, WM_CTLCOLORLISTBOX);
    FillRect(dc, &c, brush);
    bool disabled = !IsWindowEnabled(hwnd);
    // Read after ctl::colours has sent WM_CTLCOLORLISTBOX, since the parent may set the text
    // colour in answering it.
    COLORREF ink = disabled ? GetSysColor(COLOR_GRAYTEXT) : GetTextColor(dc);
    // Opaque text would paint its background colour over the highlight.
    SetBkMode(dc, TRANSPARENT);
    const list::Model& m = lb.model;
    bool owner = owner_draw(hwnd) != 0;
    int y = 0;
    // Stops at the first item that starts below the client area, so a partly visible last item is
    // still drawn.
    for (int i = std::max(0, m.top); i < m.count() && y < c.bottom; ++i) {
        int h = height_of(hwnd, lb, i);
        RECT r{0, y, c.right, y + h};
        y += h;
        if (owner) {
            draw_owner(hwnd, lb, dc, i, r);
            continue;
        }
        bool sel = m.selected(i);
        if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        // Set for each item, or the highlight colour would carry over to the item after a selected
        // one.
        SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
        const std::string& t = m.items[static_cast<size_t>(i)].text;
        bool tabs = (ctl::style_of(hwnd) & LBS_USETABSTOPS) && !lb.tabs.empty();
        // The last argument counts tab stops from where the text starts, not from the window's
        // edge. With no stops set, the count of 0 gives the default spacing.
        TabbedTextOutA(dc, r.left + 2, r.top, t.c_str(), static_cast<int>(t.size()), tabs ? static_cast<int>(lb.tabs.size()) : 0,
                       tabs ? lb.tabs.data() : nullptr, r.left + 2);
        // Drawn last so that neither highlight nor text covers the frame.
        if (lb.focused && i == m.caret) DrawFocusRect(dc, &r);
    }
}

}  // namespace win::listbox
