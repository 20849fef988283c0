/*
 * Keeps the items of a list and the indices that point into them in step. Inserting and removing
 * shift current, caret and anchor so that they stay on the same items. Single mode reads the
 * selection from current, the other modes from a flag in each item, and selected() hides that
 * difference from selected_items and choose. Callers of a sorted list ask sorted_place for an
 * index first and then pass it to insert, which does not sort.
 */
#include "control_list_model.h"

#include "collation.h"

#include <strings.h>

#include <algorithm>

namespace win::list {

int compare_texts(const Item& a, const Item& b) { return lstrcmpi(a.text.c_str(), b.text.c_str()); }

// A binary search for the first item that sorts after the new one, so it needs items already in
// the comparison's order. Adding "b" to a, b, b, c gives 3, behind its equals.
int Model::sorted_place(const Item& item, const Compare& compare) const {
    int lo = 0, hi = count();
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (compare(items[static_cast<size_t>(mid)], item) <= 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int Model::insert(int at, Item item) {
    if (at < 0 || at > count()) at = count();
    item.selected = false;
    items.insert(items.begin() + at, std::move(item));
    // An unset index is -1 and `at` is 0 or more by now, so unset ones stay unset.
    for (int* p : {&current, &caret, &anchor})
        if (*p >= at) ++*p;
    return at;
}

bool Model::remove(int at) {
    if (!valid(at)) return false;
    items.erase(items.begin() + at);
    for (int* p : {&current, &caret, &anchor}) {
        if (*p == at) *p = -1;
        else if (*p > at) --*p;
    }
    if (top >= count()) top = std::max(0, count() - 1);
    return true;
}

void Model::clear() {
    items.clear();
    current = caret = anchor = -1;
    top = 0;
}

int Model::find(const std::string& text, int start, bool exact) const {
    int n = count();
    if (!n) return -1;
    if (start < -1 || start >= n) start = -1;
    for (int k = 1; k <= n; ++k) {
        // From start 2 of 4 items this visits 3, 0, 1, 2, the start itself last; from -1 it begins
        // at 0.
        int i = (start + k) % n;
        const std::string& t = items[static_cast<size_t>(i)].text;
        bool hit = exact ? strcasecmp(t.c_str(), text.c_str()) == 0
                         : t.size() >= text.size() && strncasecmp(t.c_str(), text.c_str(), text.size()) == 0;
        if (hit) return i;
    }
    return -1;
}

bool Model::selected(int i) const {
    if (!valid(i)) return false;
    return mode == Mode::single ? i == current : items[static_cast<size_t>(i)].selected;
}

int Model::selected_count() const {
    if (mode == Mode::single) return current >= 0 ? 1 : 0;
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const Item& i) { return i.selected; }));
}

std::vector<int> Model::selected_items() const {
    std::vector<int> out;
    for (int i = 0; i < count(); ++i)
        if (selected(i)) out.push_back(i);
    return out;
}

void Model::set_current(int i) {
    current = valid(i) ? i : -1;
    if (current >= 0) caret = current;
}

void Model::set_selected(int i, bool on) {
    if (i == -1) {
        for (auto& it : items) it.selected = on;
        return;
    }
    if (valid(i)) items[static_cast<size_t>(i)].selected = on;
}

void Model::select_range(int from, int to, bool on) {
    if (from > to) std::swap(from, to);
    for (int i = std::max(0, from); i <= std::min(to, count() - 1); ++i) items[static_cast<size_t>(i)].selected = on;
}

bool Model::choose(int i, bool shift, bool ctrl) {
    if (!valid(i)) return false;
    // Comparing the whole selection before and after makes a click on the one item already
    // selected report no change.
    std::vector<int> before = selected_items();
    caret = i;
    switch (mode) {
    case Mode::single: current = i; break;
    case Mode::multiple: items[static_cast<size_t>(i)].selected = !items[static_cast<size_t>(i)].selected; break;
    case Mode::extended:
        // Shift leaves the anchor in place, so a further Shift click extends from the same item.
        // Without an anchor the click acts as if Shift were up and sets one.
        if (shift && anchor >= 0) {
            if (!ctrl) set_selected(-1, false);
            select_range(anchor, i, true);
        } else if (ctrl) {
            items[static_cast<size_t>(i)].selected = !items[static_cast<size_t>(i)].selected;
            anchor = i;
        } else {
            set_selected(-1, false);
            items[static_cast<size_t>(i)].selected = true;
            anchor = i;
        }
        break;
    }
    return before != selected_items();
}

}  // namespace win::list
