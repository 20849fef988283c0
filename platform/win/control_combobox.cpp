// COMBOBOX: an edit field (CBS_SIMPLE, CBS_DROPDOWN) or a shown choice
// (CBS_DROPDOWNLIST) over a list: a child list always shown for a simple
// combo, else a popup list that drops below the field on a click on the
// arrow, F4 or Alt+Down and closes on a choice, Enter, Escape or losing the
// focus. CB_ messages work on the list and the field; what the user does
// comes to the parent as CBN_ notifications. A dropping combo takes the
// height of its closed field; the template's height is that of the field
// and the dropped list together.
#include "control_combobox.h"
#include "control_common.h"
#include "control_listbox.h"
#include "control_table.h"

#include "dialog.h"
#include "gdi_dc.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_look.h"
#include "gdi_objects.h"
#include "gdi_sys_colours.h"
#include "gdi_text.h"
#include "input.h"
#include "queue.h"
#include "system_metrics.h"
#include "window.h"

#include <algorithm>
#include <string>

namespace win {
LRESULT combo_proc_messages(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);  // control_combobox_msgs.cpp

namespace combo {

// The table is made on first use and left undeleted, so it still stands while static objects are
// torn down at exit.
ControlTable<Combo>& table() {
    static auto* t = new ControlTable<Combo>();
    return *t;
}

Combo* combo_of(HWND hwnd) { return table().get(hwnd); }

// The low two bits of the style hold the kind as a number (1, 2 or 3), so it must be compared as a
// whole and not tested bit by bit.
DWORD kind(HWND hwnd) { return ctl::style_of(hwnd) & 3; }

void notify(HWND hwnd, WORD code) { ctl::notify(hwnd, code); }

// The field shows the list's current item.
void show_current(HWND hwnd, Combo& c) {
    // Without a current item (a negative index) the text stays empty, so the field is cleared
    // rather than left with its old text.
    int i = static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0));
    std::string t;
    if (i >= 0) {
        int n = static_cast<int>(SendMessageA(c.list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
        if (n > 0) {
            // LB_GETTEXT writes a closing null as well, so the buffer takes n + 1 characters and
            // is cut back to n afterwards.
            t.resize(static_cast<size_t>(n) + 1);
            SendMessageA(c.list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
            t.resize(static_cast<size_t>(n));
        }
    }
    if (c.edit) {
        SetWindowTextA(c.edit, t.c_str());
        if (c.focused) SendMessageA(c.edit, EM_SETSEL, 0, -1);
    } else {
        // This goes straight to DefWindowProcA because the combo's own WM_SETTEXT looks the text
        // up in the list and calls show_current again, which would never end.
        DefWindowProcA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
    }
    ctl::redraw(hwnd);
}

// Client coordinates, 2 pixels inside the edge. With a client width of 120 and a scroll bar width
// of 16 the arrow spans x from 102 to 118.
RECT button_rect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    int w = GetSystemMetrics(SM_CXVSCROLL);
    return RECT{r.right - 2 - w, 2, r.right - 2, r.bottom - 2};
}

// Asking for the state the combo is already in does nothing, so CBN_DROPDOWN and CBN_CLOSEUP come
// in pairs. A simple combo returns here too, hence its dropped flag stays false.
void drop(HWND hwnd, Combo& c, bool down) {
    if (kind(hwnd) == CBS_SIMPLE || c.dropped == down) return;
    if (down) {
        // The parent is told before the selection is read and the list is placed, so a handler may
        // still fill the list or set the choice, and Escape will come back to that.
        notify(hwnd, CBN_DROPDOWN);
        c.selection_on_drop = static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0));
        RECT r;
        GetWindowRect(hwnd, &r);
        // The template's height less the field is left for the list: 100 with a field of 24 gives
        // 76. A template too low for that still gets one line and 2 pixels for the border.
        int h = std::max(c.drop_height - c.field_height, ctl::line_height(c.font) + 2);
        // The list is a popup, so it is placed in screen coordinates, and SWP_NOACTIVATE leaves
        // the activation with the window that holds the combo.
        SetWindowPos(c.list, HWND_TOP, r.left, r.bottom, r.right - r.left, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        c.dropped = true;
    } else {
        // The flag is cleared before the list is hidden and the parent told, so a handler that
        // asks for the state sees a closed combo and a nested close does nothing.
        c.dropped = false;
        ShowWindow(c.list, SW_HIDE);
        notify(hwnd, CBN_CLOSEUP);
    }
    ctl::redraw(hwnd);
}

// A choice ends (a click in the list, Enter) or is given up (Escape).
void close(HWND hwnd, Combo& c, bool ok) {
    // The parent hears CBN_SELENDOK or CBN_SELENDCANCEL first and CBN_CLOSEUP from drop() after
    // it.
    if (!c.dropped) return;
    // Giving up restores the item that was current at the drop, or none for -1. The field is
    // rewritten only if the choice moved, so text typed over an unchanged choice survives.
    if (!ok && c.selection_on_drop != static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0))) {
        SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(c.selection_on_drop), 0);
        show_current(hwnd, c);
    }
    notify(hwnd, ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    drop(hwnd, c, false);
}

// Up and Down in a closed combo choose the item before or after.
void step(HWND hwnd, Combo& c, int by) {
    // The target is held within the list: of 5 items with item 3 current, a step of 8 gives 11 and
    // is cut to 4. With nothing chosen, either direction picks item 0. At an end the item stays
    // the same and the parent hears nothing.
    int n = static_cast<int>(SendMessageA(c.list, LB_GETCOUNT, 0, 0));
    if (!n) return;
    int i = static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0));
    int to = std::clamp(i < 0 ? 0 : i + by, 0, n - 1);
    if (to == i) return;
    SendMessageA(c.list, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
    show_current(hwnd, c);
    notify(hwnd, CBN_SELCHANGE);
}

// True means the key is used up; false lets combo_proc pass it to DefWindowProcA. Enter and Escape
// count only while the list is dropped.
bool on_key(HWND hwnd, Combo& c, UINT vk) {
    bool alt = GetKeyState(VK_MENU) < 0;
    switch (vk) {
    case VK_F4: drop(hwnd, c, !c.dropped); return true;
    case VK_DOWN:
    case VK_UP:
        if (alt && vk == VK_DOWN) {
            drop(hwnd, c, !c.dropped);
            return true;
        }
        step(hwnd, c, vk == VK_DOWN ? 1 : -1);
        return true;
    case VK_PRIOR:
    // A page is a fixed 8 items, whatever the height of the list.
    case VK_NEXT: step(hwnd, c, vk == VK_NEXT ? 8 : -8); return true;
    case VK_RETURN:
        if (c.dropped) {
            close(hwnd, c, true);
            return true;
        }
        return false;
    case VK_ESCAPE:
        if (c.dropped) {
            close(hwnd, c, false);
            return true;
        }
        return false;
    default: return false;
    }
}

void paint(HWND hwnd, Combo& c) {
    ctl::Paint p(hwnd, c.font);
    HDC dc = p.dc();
    if (!dc) return;
    RECT r = p.client();
    DWORD k = kind(hwnd);
    // The edit field and the list are child windows that paint themselves, so a simple combo only
    // fills the ground around them.
    if (k == CBS_SIMPLE) {
        FillRect(dc, &r, ctl::colours(hwnd, dc, WM_CTLCOLORDLG));
        return;
    }
    RECT field{r.left, r.top, r.right, r.top + c.field_height};
    // BF_ADJUST shrinks the rectangle to the inside of the edge, so the text area taken from it
    // below does not paint over the edge.
    DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    RECT btn = button_rect(hwnd);
    // Only a drop-down list draws its own text; a CBS_DROPDOWN combo has an edit child there.
    if (k == CBS_DROPDOWNLIST) {
        RECT text{field.left, field.top, btn.left, field.bottom};
        HBRUSH brush = ctl::colours(hwnd, dc, WM_CTLCOLOREDIT);
        FillRect(dc, &text, brush);
        DWORD style = ctl::style_of(hwnd);
        int cur = static_cast<int>(SendMessageA(c.list, LB_GETCURSEL, 0, 0));
        RECT item{text.left + 1, text.top + 1, text.right - 1, text.bottom - 1};
        if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
            DRAWITEMSTRUCT di{};
            di.CtlType = ODT_COMBOBOX;
            di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
            // With nothing chosen, cur is -1 and the parent gets the largest unsigned value as
            // itemID, with itemData 0. It is still asked to draw, so its handler must expect that.
            di.itemID = static_cast<UINT>(cur);
            di.itemAction = ODA_DRAWENTIRE;
            di.itemState = ODS_COMBOBOXEDIT | (c.focused && !c.dropped ? ODS_SELECTED | ODS_FOCUS : 0) |
                           (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
            di.hwndItem = hwnd;
            di.hDC = dc;
            di.rcItem = item;
            di.itemData = cur >= 0 ? static_cast<ULONG_PTR>(SendMessageA(c.list, LB_GETITEMDATA, static_cast<WPARAM>(cur), 0)) : 0;
            SendMessageA(GetParent(hwnd), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
        } else {
            std::string t = window_text(hwnd);
            bool hl = c.focused && !c.dropped;
            if (hl) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetBkMode(dc, TRANSPARENT);
            if (hl) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            // Set after the highlight colour, so a disabled combo has grey text even when it is
            // highlighted.
            if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            DrawTextA(dc, t.c_str(), -1, &item, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            if (hl) DrawFocusRect(dc, &item);
        }
    }
    DrawFrameControl(dc, &btn, DFC_SCROLL, DFCS_SCROLLDOWN | (c.dropped ? DFCS_PUSHED | DFCS_FLAT : 0) |
                                              (IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE));
}

void create(HWND hwnd, Combo& c, const CREATESTRUCTA* cs) {
    DWORD style = ctl::style_of(hwnd);
    // The scroll bar and border a template gives a combo box are its
    // list's; the combo itself draws its own sunken field.
    if (style & (WS_VSCROLL | WS_HSCROLL | WS_BORDER)) {
        // The frame must change before GetClientRect below, or the children would be laid out in a
        // client area still narrowed by the scroll bar and border. The local style keeps the old
        // bits.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL | WS_BORDER)));
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    DWORD k = style & 3;
    c.drop_height = cs ? cs->cy : 100;
    // The 8 pixels leave room for the edge and a margin. A line height of 16 gives a field of 24,
    // and the edit in a dropping combo, inset by 3 above and below, is 18 high.
    c.field_height = ctl::line_height(0) + 8;
    // LBS_NOTIFY makes the list report choices, on which WM_COMMAND below depends;
    // LBS_NOINTEGRALHEIGHT keeps the list at the height drop() gives it.
    DWORD ls = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | LBS_NOINTEGRALHEIGHT;
    if (style & CBS_SORT) ls |= LBS_SORT;
    if (style & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
    if (style & CBS_OWNERDRAWVARIABLE) ls |= LBS_OWNERDRAWVARIABLE;
    if (style & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
    HINSTANCE inst = GetWindowInstance(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    if (k != CBS_DROPDOWNLIST) {
        // The edit stops where the arrow begins: a client width of 120 and a scroll bar of 16 give
        // 102, so the edit starts at 3 and is 99 wide.
        int right = k == CBS_SIMPLE ? r.right : r.right - 2 - GetSystemMetrics(SM_CXVSCROLL);
        DWORD es = WS_CHILD | WS_VISIBLE | (style & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0) | (k == CBS_SIMPLE ? WS_BORDER : 0);
        c.edit = CreateWindowExA(0, "EDIT", "", es, k == CBS_SIMPLE ? 0 : 3, k == CBS_SIMPLE ? 0 : 3,
                                 right - (k == CBS_SIMPLE ? 0 : 3), c.field_height - (k == CBS_SIMPLE ? 0 : 6), hwnd,
                                 static_cast<HMENU>(kEditId), inst, nullptr);
    }
    if (k == CBS_SIMPLE) {
        c.list = CreateWindowExA(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | ls, 0, c.field_height, r.right,
                                 std::max(0, static_cast<int>(r.bottom) - c.field_height), hwnd,
                                 static_cast<HMENU>(kListId), inst, reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(hwnd)));
    } else {
        // A popup is owned by a top-level window, so the search climbs past all child windows. As
        // the owner is then not the combo, the combo's handle goes along as the creation
        // parameter.
        HWND top = hwnd;
        while (top && (ctl::style_of(top) & WS_CHILD)) top = GetParent(top);
        c.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "LISTBOX", "", WS_POPUP | ls, 0, 0, r.right, 10, top,
                                 static_cast<HMENU>(0), inst, reinterpret_cast<LPVOID>(static_cast<ULONG_PTR>(hwnd)));
        // The closed combo is its field alone.
        SetWindowPos(hwnd, 0, 0, 0, cs ? cs->cx : r.right, c.field_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace combo

namespace {

using namespace combo;

// The state lives from WM_NCCREATE to WM_NCDESTROY; messages outside that span get the default
// handling. What the switch does not name goes on to combo_proc_messages.
LRESULT CALLBACK combo_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Combo* c = combo_of(hwnd);
    if (!c) {
        if (msg != WM_NCCREATE) return DefWindowProcA(hwnd, msg, wp, lp);
        table().make(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    switch (msg) {
    case WM_CREATE: create(hwnd, *c, reinterpret_cast<const CREATESTRUCTA*>(lp)); return 0;
    case WM_DESTROY:
        // The popup list belongs to the combo, though it is no child.
        if (c->list && kind(hwnd) != CBS_SIMPLE) DestroyWindow(c->list);
        // A simple combo's list is a child, which the system destroys with its parent.
        c->list = 0;
        return 0;
    case WM_NCDESTROY:
        table().drop(hwnd);
        return DefWindowProcA(hwnd, msg, wp, lp);
    // While the list is dropped the combo asks for every key, or a dialog would take Enter and
    // Escape for its default and cancel buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (c->dropped ? DLGC_WANTMESSAGE : 0);
    case WM_PAINT: paint(hwnd, *c); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
        // The edit takes the focus in place of the combo; its EN_SETFOCUS then sets the flag and
        // tells the parent, so neither is done here.
        if (c->edit) {
            SetFocus(c->edit);
            SendMessageA(c->edit, EM_SETSEL, 0, -1);
            return 0;
        }
        c->focused = true;
        ctl::redraw(hwnd);
        notify(hwnd, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS: {
        HWND to = static_cast<HWND>(wp);
        // A move to the combo's own edit or list does not leave the combo, so the list stays
        // dropped and the parent is not told.
        if (to == c->edit || to == c->list) return 0;
        c->focused = false;
        if (c->dropped) close(hwnd, *c, false);
        ctl::redraw(hwnd);
        notify(hwnd, CBN_KILLFOCUS);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (kind(hwnd) == CBS_SIMPLE) return 0;
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT b = button_rect(hwnd);
        // Only x is compared, so the strip between the arrow and the right edge counts as the
        // arrow.
        bool on_button = pt.x >= b.left;
        if (GetFocus() != hwnd && GetFocus() != c->edit) SetFocus(hwnd);
        if (on_button || kind(hwnd) == CBS_DROPDOWNLIST) {
            // A click on an open combo accepts the current item; only Escape and losing the focus
            // restore the old one.
            if (c->dropped) close(hwnd, *c, true);
            else drop(hwnd, *c, true);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (on_key(hwnd, *c, static_cast<UINT>(wp))) return 0;
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_SYSKEYDOWN:
        // With Alt held the arrow keys come as system keys and not as WM_KEYDOWN; both open a
        // closed list and close an open one.
        if (wp == VK_DOWN || wp == VK_UP) {
            drop(hwnd, *c, !c->dropped);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    case WM_CHAR:
        if (!c->edit) {
            // A drop-down list chooses by first letter.
            char s[2] = {static_cast<char>(wp), 0};
            int cur = static_cast<int>(SendMessageA(c->list, LB_GETCURSEL, 0, 0));
            // The search starts after the current item and wraps round, so repeating a letter
            // walks through its matches: in one, two, three, the key t goes from two to three and
            // back to two.
            int i = static_cast<int>(SendMessageA(c->list, LB_FINDSTRING, static_cast<WPARAM>(cur), reinterpret_cast<LPARAM>(s)));
            if (i >= 0 && i != cur) {
                SendMessageA(c->list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                show_current(hwnd, *c);
                notify(hwnd, CBN_SELCHANGE);
            }
        }
        return 0;
    case WM_COMMAND: {
        HWND from = static_cast<HWND>(lp);
        WORD code = HIWORD(wp);
        if (from == c->list) {
            if (code == LBN_SELCHANGE) {
                // The field is brought up to date first, so a parent that reads the text in its
                // CBN_SELCHANGE handler gets the new choice.
                show_current(hwnd, *c);
                notify(hwnd, CBN_SELCHANGE);
            } else if (code == LBN_DBLCLK) {
                notify(hwnd, CBN_DBLCLK);
            } else if (code == listbox::kComboChose) {
                // In a simple combo this has no effect, since close() returns when nothing is
                // dropped.
                close(hwnd, *c, true);
            } else if (code == LBN_ERRSPACE) {
                notify(hwnd, CBN_ERRSPACE);
            }
        } else if (from == c->edit) {
            if (code == EN_CHANGE) notify(hwnd, CBN_EDITCHANGE);
            else if (code == EN_UPDATE) notify(hwnd, CBN_EDITUPDATE);
            else if (code == EN_SETFOCUS && !c->focused) {
                c->focused = true;
                notify(hwnd, CBN_SETFOCUS);
            } else if (code == EN_KILLFOCUS) {
                // The notification does not say where the focus went, so it is asked for; a move
                // within the combo is no loss. The flag keeps CBN_KILLFOCUS from being sent twice.
                HWND to = GetFocus();
                if (to != hwnd && to != c->list && c->focused) {
                    c->focused = false;
                    if (c->dropped) close(hwnd, *c, false);
                    notify(hwnd, CBN_KILLFOCUS);
                }
            } else if (code == EN_ERRSPACE) {
                notify(hwnd, CBN_ERRSPACE);
            }
        }
        return 0;
    }
    default: return combo_proc_messages(hwnd, msg, wp, lp);
    }
}

// The constructor of the global below registers the class during static initialisation. CS_DBLCLKS
// is what brings WM_LBUTTONDBLCLK, which combo_proc treats like a single click, so the second of
// two quick clicks counts too.
struct Registration {
    Registration() {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = combo_proc;
        wc.hCursor = LoadCursorA(0, IDC_ARROW);
        wc.lpszClassName = "COMBOBOX";
        register_system_class(&wc);
    }
} g_registration;

}  // namespace
}  // namespace win
