// The bitmap table of a tool bar: one entry per added bitmap, in the
// library's local heap. The images of all entries are numbered in one
// sequence, entry after entry; image n of an entry lies at
// x = (n - the entry's first index) x 16 in its bitmap.
#pragma once

#include "tdtb_bar.h"
#include "win16_types.h"

#include <span>

namespace tdtb {

struct BitmapEntry {
    WORD images;
    HINSTANCE module;  // 0: `id` is a bitmap handle of the caller
    WORD id;           // the bitmap resource, or that handle
    HBITMAP made;      // made from the resource when first needed, else 0
};

// Where TB_ADDBITMAP puts a bitmap: an entry of the same module and id
// with at least as many images answers its first index; the same entry
// when it is the last one grows to the new count; else a new entry is
// appended.
struct AddPlan {
    int first = 0;      // the first index to answer
    int entry = -1;     // the entry that answers (-1: a new one)
    bool grow = false;  // the entry's count becomes the new one
};
AddPlan plan_add(std::span<const BitmapEntry> entries, WORD images, HINSTANCE module, WORD id);

// TB_ADDBITMAP on a window's record: the first image's index, -1 when the
// heap has no room.
int add_bitmap(Bar& bar, WORD images, HINSTANCE module, WORD id);

// Makes the bitmap of the entry that holds image n ready in the shared
// bitmap context, with the context's window origin at the entry's first
// image, unless that entry is the one selected last. False when no entry
// holds n or its bitmap cannot be had.
bool select_image(Bar& bar, int n);

// Deletes every bitmap the window made from a resource (they are made
// again when next needed); bitmap handles of the caller stay the caller's.
void drop_made_bitmaps(Bar& bar);

// Puts the shared bitmap context's own bitmap back, so that no tool bar's
// bitmap stays selected in it between paints.
void release_selection();

}  // namespace tdtb
