// Internal: the LISTBOX control's state and what the combo box uses of it.
#pragma once

#include "control_list_model.h"
#include "controls.h"

#include <string>
#include <vector>

namespace win::listbox {

struct ListBox {
    list::Model model;
    HFONT font = 0;
    int item_h = 13;
    std::vector<int> tabs;  // pixels
    bool focused = false;
    bool tracking = false;
    bool redraw = true;
    HWND notify_to = 0;  // 0: the parent; a combo box's list tells the combo
    bool in_combo = false;
};

ListBox* list_of(HWND hwnd);
// The owner-draw kind of a list box (0, LBS_OWNERDRAWFIXED or
// LBS_OWNERDRAWVARIABLE) and whether it keeps strings.
DWORD owner_draw(HWND hwnd);
bool has_strings(HWND hwnd);
// WM_COMMAND with a list notification, when the list tells (LBS_NOTIFY,
// or always in a combo box).
void notify(HWND hwnd, ListBox& lb, WORD code);
void paint(HWND hwnd, ListBox& lb);
// The index of the item at a client point, -1 below the last.
int item_at(HWND hwnd, ListBox& lb, POINT pt);
RECT item_rect(HWND hwnd, ListBox& lb, int index);
int visible_count(HWND hwnd, ListBox& lb);
// Scrolls so that the item shows.
void show_item(HWND hwnd, ListBox& lb, int index);
void update_scroll(HWND hwnd, ListBox& lb);
// LB_DIR: adds what the DOS stand-in lists for the pattern; the last index
// added, LB_ERR when the path is bad.
LRESULT add_directory(HWND hwnd, UINT attributes, const char* wanted);
// DOS wildcards without regard to case ("*.*" takes every name).
bool dos_matches(const std::string& name, const std::string& pattern);
// A combo box makes its list with itself as the creation parameter; the
// list then tells the combo, and its owner-drawn items are the combo's.
// What the list tells the combo when a click in it ends.
constexpr WORD kComboChose = 0x7F00;
// The window that hears of a list's items (WM_MEASUREITEM and the rest),
// with the id and kind they carry.
HWND item_owner(HWND hwnd, const ListBox& lb);
UINT item_id(HWND hwnd, const ListBox& lb);
UINT item_kind(const ListBox& lb);

}  // namespace win::listbox
