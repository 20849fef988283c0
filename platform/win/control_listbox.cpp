// LISTBOX: items with texts and data, sorted by Windows' collation or
// kept in the order given, single, multiple or extended selection, tab
// stops, owner-drawn items (WM_MEASUREITEM, WM_DRAWITEM, WM_DELETEITEM,
// WM_COMPAREITEM), directory listings over the DOS stand-in, and
// LBN_SELCHANGE and LBN_DBLCLK for what the user does (LBS_NOTIFY).
#include "control_listbox.h"

#include "control_common.h"
#include "control_table.h"
#include "dialog.h"
#include "input.h"
#include "machine.h"
#include "queue.h"
#include "window.h"

#include <algorithm>
#include <cstring>

namespace win::listbox {

LRESULT on_input(HWND hwnd, ListBox& lb, UINT msg, WPARAM wp, LPARAM lp);  // control_listbox_input.cpp

namespace {

// Made on first use and never destroyed, so it does not depend on the order in which static
// objects are set up and torn down.
ControlTable<ListBox>& table() {
    static auto* t = new ControlTable<ListBox>();
    return *t;
}

// The most items a list holds (machine setting listbox.max_items; a
// 16-bit program's lists stop at 32767, as their 64 KB heaps do).
int item_cap(HWND hwnd) {
    // A setting of zero or less means no limit of its own, and the limit then follows the kind of
    // program.
    long cap = machine::setting_number("listbox.max_items", 0);
    if (cap > 0) return static_cast<int>(cap);
    return ctl::sixteen_bit(hwnd) ? 32767 : 0x7FFFFFFF;
}

// Asks the owner for an item's height. The structure starts out with the system font's line
// height, so an owner that leaves itemHeight alone gets that, and an answer of 0 is raised to 1.
int measure(HWND hwnd, const ListBox& lb, int index, ULONG_PTR data) {
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = item_kind(lb);
    mi.CtlID = item_id(hwnd, lb);
    mi.itemID = static_cast<UINT>(index);
    RECT r;
    GetClientRect(hwnd, &r);
    mi.itemWidth = static_cast<UINT>(r.right);
    mi.itemHeight = static_cast<UINT>(ctl::line_height(0));
    mi.itemData = data;
    SendMessageA(item_owner(hwnd, lb), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
    return std::max(1, static_cast<int>(mi.itemHeight));
}

// Adds one item for both LB_ADDSTRING and LB_INSERTSTRING. When `sorted` is set, `at` is replaced
// by the sorted place; otherwise -1 puts the item at the end.
LRESULT add(HWND hwnd, ListBox& lb, int at, LPARAM lp, bool sorted) {
    if (lb.model.count() >= item_cap(hwnd)) {
        notify(hwnd, lb, LBN_ERRSPACE);
        return LB_ERRSPACE;
    }
    list::Item item;
    bool strings = has_strings(hwnd);
    // Without strings, lp is the item's data itself and not a pointer, so it must not be read as
    // text.
    if (strings) item.text = lp ? reinterpret_cast<const char*>(lp) : "";
    else item.data = static_cast<ULONG_PTR>(lp);
    if (sorted) {
        if (strings) {
            at = lb.model.sorted_place(item, list::compare_texts);
        } else {
            // The owner compares an existing item (a) with the new one (b), by data alone, as the
            // new one has no index yet. The search halves the list each time, so 1000 items take
            // at most 10 messages.
            at = lb.model.sorted_place(item, [&](const list::Item& a, const list::Item& b) {
                COMPAREITEMSTRUCT ci{};
                ci.CtlType = item_kind(lb);
                ci.CtlID = item_id(hwnd, lb);
                ci.hwndItem = hwnd;
                ci.itemID1 = static_cast<UINT>(-1);
                ci.itemData1 = a.data;
                ci.itemID2 = static_cast<UINT>(-1);
                ci.itemData2 = b.data;
                return static_cast<int>(SendMessageA(item_owner(hwnd, lb), WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci)));
            });
        }
    }
    // The height is asked for only after the insertion, because the owner is told the final index,
    // which for -1 is known only now.
    int index = lb.model.insert(at, item);
    if (owner_draw(hwnd) == LBS_OWNERDRAWVARIABLE)
        lb.model.items[static_cast<size_t>(index)].height = measure(hwnd, lb, index, item.data);
    update_scroll(hwnd, lb);
    if (lb.redraw) ctl::redraw(hwnd);
    return index;
}

// Tells the owner of an owner-drawn list that an item is going, so that it can free what the data
// refers to. The index is the one the item had; for LB_DELETESTRING and LB_RESETCONTENT the model
// has already let it go.
void deleted(HWND hwnd, const ListBox& lb, const list::Item& item, int index) {
    if (!owner_draw(hwnd)) return;
    DELETEITEMSTRUCT di{};
    di.CtlType = item_kind(lb);
    di.CtlID = item_id(hwnd, lb);
    di.itemID = static_cast<UINT>(index);
    di.hwndItem = hwnd;
    di.itemData = item.data;
    SendMessageA(item_owner(hwnd, lb), WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

LRESULT get_text(ListBox& lb, HWND hwnd, WPARAM wp, LPARAM lp) {
    int i = static_cast<int>(wp);
    if (!lb.model.valid(i)) return LB_ERR;
    const list::Item& it = lb.model.items[static_cast<size_t>(i)];
    if (!has_strings(hwnd)) {
        if (lp) std::memcpy(reinterpret_cast<void*>(lp), &it.data, sizeof(DWORD));
        return sizeof(DWORD);
    }
    // The terminating zero is copied but not counted in the result, so the caller's buffer needs
    // one byte more than the length returned. A null buffer just gets the length.
    if (lp) std::memcpy(reinterpret_cast<char*>(lp), it.text.c_str(), it.text.size() + 1);
    return static_cast<LRESULT>(it.text.size());
}

// Turns tab stops from dialog units, quarters of the font's base width, into pixels. With a base
// width of 8, the default of 32 units is 64 pixels.
void set_tabs(HWND hwnd, ListBox& lb, WPARAM count, LPARAM lp) {
    lb.tabs.clear();
    SIZE u = font_base_units(ctl::font_or_system(lb.font));
    if (count == 0) {
        lb.tabs.push_back(32 * static_cast<int>(u.cx) / 4);
    } else if (count == 1) {
        lb.tabs.push_back(std::max(1, reinterpret_cast<const int*>(lp)[0] * static_cast<int>(u.cx) / 4));
    } else {
        for (WPARAM i = 0; i < count; ++i) lb.tabs.push_back(reinterpret_cast<const int*>(lp)[i] * static_cast<int>(u.cx) / 4);
    }
    ctl::redraw(hwnd);
}

bool single(const ListBox& lb) { return lb.model.mode == list::Mode::single; }

LRESULT CALLBACK listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ListBox* lb = table().get(hwnd);
    // Messages before WM_NCCREATE and after WM_NCDESTROY find no state and get the default
    // handling.
    if (!lb) {
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        lb = table().make(hwnd);
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lp);
        HWND combo = cs ? static_cast<HWND>(reinterpret_cast<ULONG_PTR>(cs->lpCreateParams)) : 0;
        // A program may pass a creation parameter of its own, so it counts as a combo box only if
        // it is a live window of that class.
        if (combo && IsWindow(combo) && window_class_name(combo) == "COMBOBOX") {
            lb->notify_to = combo;
            lb->in_combo = true;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    DWORD style = ctl::style_of(hwnd);
    list::Model& m = lb->model;
    switch (msg) {
    case WM_CREATE:
        // The mode is settled here and not read from the style again. Extended wins when both
        // style bits are set.
        m.mode = (style & LBS_EXTENDEDSEL) ? list::Mode::extended
                 : (style & LBS_MULTIPLESEL) ? list::Mode::multiple
                                             : list::Mode::single;
        // With fixed heights the owner is asked once, before there are items, hence index 0 and
        // data 0. With variable heights add() asks for each item.
        lb->item_h = owner_draw(hwnd) == LBS_OWNERDRAWFIXED ? measure(hwnd, *lb, 0, 0) : ctl::line_height(0);
        if (style & LBS_USETABSTOPS) set_tabs(hwnd, *lb, 0, 0);
        return 0;
    case WM_NCDESTROY: {
        // The owner hears of each item while the state still exists. lb and m belong to the
        // table's entry, so neither is used after the drop.
        for (int i = 0; i < m.count(); ++i) deleted(hwnd, *lb, m.items[static_cast<size_t>(i)], i);
        table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    case WM_MOUSEACTIVATE:
        // A combo box's dropped list never takes the activation.
        if (lb->in_combo) return MA_NOACTIVATE;
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_SETFONT:
        lb->font = static_cast<HFONT>(wp);
        // An owner-drawn list keeps the height its owner gave, whatever the font.
        if (!owner_draw(hwnd)) lb->item_h = ctl::line_height(lb->font);
        update_scroll(hwnd, *lb);
        if (lp) ctl::redraw(hwnd);
        return 0;
    case WM_GETFONT: return static_cast<LRESULT>(lb->font);
    case WM_SETREDRAW:
        // While this is off, adding, deleting and resetting still change the model and update the
        // scrolling but do not redraw. Turning it on redraws once for all of them.
        lb->redraw = wp != 0;
        if (lb->redraw) ctl::redraw(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_SIZE: update_scroll(hwnd, *lb); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING: return add(hwnd, *lb, -1, lp, (style & LBS_SORT) != 0);
    case LB_INSERTSTRING: {
        int at = static_cast<int>(wp);
        if (at != -1 && (at < 0 || at > m.count())) return LB_ERR;
        // The caller's place is kept even in a list with LBS_SORT, so a later sorted insertion may
        // search items that are out of order.
        return add(hwnd, *lb, at, lp, false);
    }
    case LB_DELETESTRING: {
        int i = static_cast<int>(wp);
        if (!m.valid(i)) return LB_ERR;
        // A copy, because remove() destroys the item and the owner is told of it only afterwards.
        list::Item gone = m.items[static_cast<size_t>(i)];
        m.remove(i);
        deleted(hwnd, *lb, gone, i);
        update_scroll(hwnd, *lb);
        if (lb->redraw) ctl::redraw(hwnd);
        return m.count();
    }
    case LB_RESETCONTENT: {
        // The items are copied out first, so an owner that asks for the count during WM_DELETEITEM
        // already gets 0.
        std::vector<list::Item> gone = m.items;
        m.clear();
        for (size_t i = 0; i < gone.size(); ++i) deleted(hwnd, *lb, gone[i], static_cast<int>(i));
        update_scroll(hwnd, *lb);
        if (lb->redraw) ctl::redraw(hwnd);
        return 0;
    }
    case LB_GETCOUNT: return m.count();
    case LB_GETTEXT: return get_text(*lb, hwnd, wp, lp);
    case LB_GETTEXTLEN: {
        int i = static_cast<int>(wp);
        if (!m.valid(i)) return LB_ERR;
        return has_strings(hwnd) ? static_cast<LRESULT>(m.items[static_cast<size_t>(i)].text.size()) : sizeof(DWORD);
    }
    case LB_GETITEMDATA: {
        int i = static_cast<int>(wp);
        // An item whose data is -1 cannot be told from LB_ERR by the result alone.
        return m.valid(i) ? static_cast<LRESULT>(m.items[static_cast<size_t>(i)].data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
        int i = static_cast<int>(wp);
        if (!m.valid(i)) return LB_ERR;
        m.items[static_cast<size_t>(i)].data = static_cast<ULONG_PTR>(lp);
        return LB_OKAY;
    }
    case LB_SETCURSEL: {
        if (!single(*lb)) return LB_ERR;
        int i = static_cast<int>(wp);
        // An index of -1 clears the selection and still returns LB_ERR, since no item is current
        // afterwards.
        m.set_current(i);
        if (m.valid(i)) show_item(hwnd, *lb, i);
        ctl::redraw(hwnd);
        return m.valid(i) ? i : LB_ERR;
    }
    // Outside single mode there is no one selected item, so the answer is the caret.
    case LB_GETCURSEL: return single(*lb) ? m.current : m.caret;
    case LB_SETSEL: {
        if (single(*lb)) return LB_ERR;
        // Here the index comes in lp and the on or off state in wp. An index of -1 sets every item
        // and leaves the caret where it is.
        int i = static_cast<int>(lp);
        if (i != -1 && !m.valid(i)) return LB_ERR;
        m.set_selected(i, wp != 0);
        if (i >= 0) m.caret = i;
        ctl::redraw(hwnd);
        return LB_OKAY;
    }
    case LB_GETSEL: {
        int i = static_cast<int>(wp);
        return m.valid(i) ? (m.selected(i) ? 1 : 0) : LB_ERR;
    }
    case LB_GETSELCOUNT: return single(*lb) ? LB_ERR : m.selected_count();
    case LB_GETSELITEMS: {
        if (single(*lb)) return LB_ERR;
        auto sel = m.selected_items();
        // wp is the room in the caller's buffer, counted in items, so no more than that are
        // written and the result is the number written.
        size_t n = std::min(sel.size(), static_cast<size_t>(wp));
        int* out = reinterpret_cast<int*>(lp);
        // A 16-bit program's buffer holds 16-bit ints.
        if (ctl::sixteen_bit(hwnd)) {
            auto* o16 = reinterpret_cast<short*>(lp);
            for (size_t i = 0; i < n; ++i) o16[i] = static_cast<short>(sel[i]);
        } else {
            for (size_t i = 0; i < n; ++i) out[i] = sel[i];
        }
        return static_cast<LRESULT>(n);
    }
    case LB_SELITEMRANGE:
        if (single(*lb)) return LB_ERR;
        // Both ends are packed into lp as 16-bit words, so this message cannot name an index above
        // 65535; LB_SELITEMRANGEEX passes them whole.
        m.select_range(LOWORD(lp), HIWORD(lp), wp != 0);
        ctl::redraw(hwnd);
        return LB_OKAY;
    case LB_SELITEMRANGEEX:
        if (single(*lb)) return LB_ERR;
        // The order of the ends carries the meaning: 2 and 5 select items 2 to 5, while 5 and 2
        // deselect them. Equal ends select the one item.
        if (static_cast<int>(wp) <= static_cast<int>(lp)) m.select_range(static_cast<int>(wp), static_cast<int>(lp), true);
        else m.select_range(static_cast<int>(lp), static_cast<int>(wp), false);
        ctl::redraw(hwnd);
        return LB_OKAY;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
        if (!has_strings(hwnd)) return LB_ERR;
        const char* t = reinterpret_cast<const char*>(lp);
        return m.find(t ? t : "", static_cast<int>(wp), msg == LB_FINDSTRINGEXACT);
    }
    case LB_SELECTSTRING: {
        const char* t = reinterpret_cast<const char*>(lp);
        // A prefix search that starts after wp and wraps round. In the multiple and extended modes
        // the match joins the selection and the other items keep theirs.
        int i = m.find(t ? t : "", static_cast<int>(wp), false);
        if (i < 0) return LB_ERR;
        if (single(*lb)) m.set_current(i);
        else m.set_selected(i, true);
        show_item(hwnd, *lb, i);
        ctl::redraw(hwnd);
        return i;
    }
    case LB_SETTABSTOPS: set_tabs(hwnd, *lb, wp, lp); return TRUE;
    case LB_GETTOPINDEX: return m.top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted even in an empty list, where it is the top already.
        if (!m.valid(static_cast<int>(wp)) && wp != 0) return LB_ERR;
        m.top = static_cast<int>(wp);
        update_scroll(hwnd, *lb);
        ctl::redraw(hwnd);
        return LB_OKAY;
    case LB_GETITEMRECT: {
        // An empty list still answers for item 0, though no such item is there.
        if (!m.valid(static_cast<int>(wp)) && !(wp == 0 && m.count() == 0)) return LB_ERR;
        *reinterpret_cast<RECT*>(lp) = item_rect(hwnd, *lb, static_cast<int>(wp));
        return 1;
    }
    // With variable heights only the given item changes; otherwise wp is ignored and the common
    // height is set. Neither can fall below 1.
    case LB_SETITEMHEIGHT:
        if (owner_draw(hwnd) == LBS_OWNERDRAWVARIABLE && m.valid(static_cast<int>(wp)))
            m.items[wp].height = std::max(1, static_cast<int>(LOWORD(lp)));
        else
            lb->item_h = std::max(1, static_cast<int>(LOWORD(lp)));
        ctl::redraw(hwnd);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        if (owner_draw(hwnd) == LBS_OWNERDRAWVARIABLE && m.valid(static_cast<int>(wp))) return m.items[wp].height;
        return lb->item_h;
    case LB_SETCARETINDEX:
        if (!m.valid(static_cast<int>(wp))) return LB_ERR;
        m.caret = static_cast<int>(wp);
        show_item(hwnd, *lb, m.caret);
        ctl::redraw(hwnd);
        return LB_OKAY;
    case LB_GETCARETINDEX: return m.caret;
    case LB_SETANCHORINDEX: m.anchor = static_cast<int>(wp); return LB_OKAY;
    case LB_GETANCHORINDEX: return m.anchor;
    case LB_GETHORIZONTALEXTENT: return 0;
    case LB_SETHORIZONTALEXTENT: return 0;
    case LB_DIR: return add_directory(hwnd, static_cast<UINT>(wp), reinterpret_cast<const char*>(lp));
    // Nonzero reports the background as erased, which leaves all the drawing to WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(hwnd, *lb); return 0;
    default: return on_input(hwnd, *lb, msg, wp, lp);
    }
}

// The constructor of the static object below registers the class during static initialization,
// with no call from elsewhere. Without CS_DBLCLKS the window would get a second plain button press
// in place of a double-click message.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = listbox_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "LISTBOX";
        register_system_class(&wc);
    }
} g_registration;

}  // namespace

ListBox* list_of(HWND hwnd) { return table().get(hwnd); }

// For a combo box's list the owner is the combo's parent, not the combo. notify_to is set in
// WM_NCCREATE, so the measuring done in WM_CREATE already reaches the right window.
HWND item_owner(HWND hwnd, const ListBox& lb) { return lb.in_combo ? GetParent(lb.notify_to) : GetParent(hwnd); }
UINT item_id(HWND hwnd, const ListBox& lb) { return static_cast<UINT>(GetDlgCtrlID(lb.in_combo ? lb.notify_to : hwnd)); }
UINT item_kind(const ListBox& lb) { return lb.in_combo ? ODT_COMBOBOX : ODT_LISTBOX; }

DWORD owner_draw(HWND hwnd) { return ctl::style_of(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }

// A list that is not owner-drawn has strings whatever LBS_HASSTRINGS says; the bit matters only
// with owner drawing.
bool has_strings(HWND hwnd) { return !owner_draw(hwnd) || (ctl::style_of(hwnd) & LBS_HASSTRINGS); }

void notify(HWND hwnd, ListBox& lb, WORD code) {
    // Running out of space is told even without LBS_NOTIFY, so a failed insertion does not go
    // unheard.
    if (!lb.in_combo && !(ctl::style_of(hwnd) & LBS_NOTIFY) && code != LBN_ERRSPACE) return;
    // Unlike the owner-draw messages, which pass the combo by, notifications go to the combo
    // itself and carry the list's own id and handle.
    HWND to = lb.notify_to ? lb.notify_to : GetParent(hwnd);
    if (to)
        SendMessageA(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), code), static_cast<LPARAM>(hwnd));
}

}  // namespace win::listbox
