// Internal: the items and the selection of a list box (and of a combo
// box's list), apart from any window.
//
// A sorted list places a new item after every item that does not sort
// after it, by Windows' collation without regard to case (lstrcmpi), or
// by the owner's comparison for owner-drawn items without strings. Finding
// compares without regard to case: a prefix (LB_FINDSTRING) or the whole
// text (LB_FINDSTRINGEXACT), searching from the item after `start` round
// to it. Selection modes: single (one current item or none), multiple (a
// click toggles an item) and extended (a click selects one item, Shift
// extends from the anchor, Ctrl toggles and moves the anchor).
#pragma once

#include "win_types.h"

#include <functional>
#include <string>
#include <vector>

namespace win::list {

struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
    int height = 0;  // owner-drawn with variable heights
};

enum class Mode { single, multiple, extended };

// Negative, 0 or positive, as a sorts before, with or after b.
using Compare = std::function<int(const Item& a, const Item& b)>;

struct Model {
    std::vector<Item> items;
    Mode mode = Mode::single;
    int current = -1;  // single selection: the selected item
    int caret = -1;    // the item with the focus rectangle
    int anchor = -1;   // extended selection: where Shift extends from
    int top = 0;       // the first item shown

    int count() const { return static_cast<int>(items.size()); }
    bool valid(int i) const { return i >= 0 && i < count(); }
    // Where a sorted list puts the item.
    int sorted_place(const Item& item, const Compare& compare) const;
    // Inserts at `at` (-1: the end); the index it got.
    int insert(int at, Item item);
    bool remove(int at);
    void clear();
    int find(const std::string& text, int start, bool exact) const;

    bool selected(int i) const;
    int selected_count() const;
    std::vector<int> selected_items() const;
    // Single mode: the current item; -1 takes the selection away.
    void set_current(int i);
    // Multiple and extended modes: one item, or all for -1.
    void set_selected(int i, bool on);
    void select_range(int from, int to, bool on);
    // A click (or a key that moves the caret) on item i with the keys held;
    // true when the selection changed.
    bool choose(int i, bool shift, bool ctrl);
};

// The default comparison: lstrcmpi of the texts.
int compare_texts(const Item& a, const Item& b);

}  // namespace win::list
