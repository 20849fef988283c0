// The record of one tool-bar window, in the library's local heap, its
// handle in the window's one extra word: the button under the mouse
// capture, the notification window, the bitmap table and the buttons in
// display order, which follow the header in the same block.
#pragma once

#include "tdtb_layout.h"
#include "tdtb_local_block.h"
#include "toolbar.h"
#include "win16_types.h"

#include <span>

namespace tdtb {

struct BarHeader {
    SHORT captured;          // index of the button under the capture, -1 none
    HWND notify;             // the parent given at creation
    WORD bitmap_count;       // entries of the bitmap table
    HLOCAL bitmaps;          // the bitmap table (bitmaps.h), 0 before the first
    WORD button_count;
    WORD colours;            // the colour change its made bitmaps were made after
};

// Makes the record of a new window; 0 when the heap has no room.
HLOCAL bar_create(HWND notify, WORD colours);

// The record of a window, locked while the object lives.
class Bar {
public:
    explicit Bar(HWND hwnd);
    explicit operator bool() const { return static_cast<bool>(block_); }

    BarHeader& head() const { return *static_cast<BarHeader*>(block_.data()); }
    std::span<sk::TBBUTTON> buttons() const;
    HLOCAL handle() const { return block_.handle(); }

    // Puts `count` records before `index` (past the end: after the last);
    // separators of width 0 or less get 8. False, and nothing changed, when
    // the heap has no room. Spans taken before are stale afterwards.
    [[nodiscard]] bool insert(size_t index, const sk::TBBUTTON* records, size_t count);
    void erase(size_t index);

private:
    LocalBlock block_;
};

// The window's record handle (its extra word).
HLOCAL bar_of(HWND hwnd);

}  // namespace tdtb
