// Internal: the COMBOBOX control's state and what its files share.
#pragma once

#include "controls.h"

namespace win::combo {

struct Combo {
    HWND edit = 0;
    HWND list = 0;
    HFONT font = 0;
    int drop_height = 100;
    int field_height = 20;
    bool dropped = false;
    bool focused = false;
    int selection_on_drop = -1;
};

constexpr int kEditId = 1001;
constexpr int kListId = 1000;

Combo* combo_of(HWND hwnd);
// CBS_SIMPLE, CBS_DROPDOWN or CBS_DROPDOWNLIST.
DWORD kind(HWND hwnd);
// The field shows the list's current item.
void show_current(HWND hwnd, Combo& c);
void drop(HWND hwnd, Combo& c, bool down);

}  // namespace win::combo
