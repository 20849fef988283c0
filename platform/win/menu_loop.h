// Menus as a person uses them: a click on the menu bar, F10, or Alt and an
// item's mnemonic opens the bar's menus as popup windows (class "#32768")
// in a modal loop of the window's thread. Up and Down move through a menu,
// Left and Right to the neighbouring menu, Enter or a mnemonic chooses,
// Escape closes; a click chooses the item under it, a click elsewhere
// closes. The messages are those of choose_menu_item (menu.h): the
// command is posted once the menu has closed.
#pragma once

#include "win_types.h"

namespace win {

// Opens the menu bar of `hwnd` with item `index` open (-1: the bar alone
// selected, as F10 leaves it) and runs the loop until it closes; a menu
// opened from the keyboard has its first item highlighted.
void menu_loop(HWND hwnd, int index, bool keyboard);

// The bar item whose menu is open now (-1: none), for painting the bar.
int menu_bar_open_item(HWND hwnd);

// The bar item with this mnemonic ('&' before it), or -1.
int menu_mnemonic_item(HMENU menu, char c);

// Where the bar item at a point (screen coordinates) lies: its index, or -1.
int menu_bar_item_at(HWND hwnd, POINT screen);

}  // namespace win
