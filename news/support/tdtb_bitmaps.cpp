/*
 * Numbers the images of a bar's bitmaps in one run across its table, so that image n belongs to
 * the entry where the running sum of counts passes n. add_bitmap reuses, grows or appends an entry
 * and returns its first image number; select_image finds the entry again and loads its bitmap on
 * first use. The selection is kept in shared(), not in the bar, and is known by entry index alone,
 * so release_selection has to run before another bar's images are selected.
 */
#include "tdtb_bitmaps.h"

#include "gdi.h"
#include "local_memory.h"
#include "tdtb_bitmap_load.h"
#include "tdtb_shared.h"

namespace tdtb {
namespace {

std::span<BitmapEntry> entries_of(LocalBlock& table, WORD count) {
    if (!table) return {};
    return {static_cast<BitmapEntry*>(table.data()), count};
}

}  // namespace

// Only the last entry can grow, because growing an earlier one would shift the numbers after it.
// With counts 5 and 3, asking for 8 images of the first bitmap plans a new entry starting at 8.
AddPlan plan_add(std::span<const BitmapEntry> entries, WORD images, HINSTANCE module, WORD id) {
    AddPlan plan;
    int sum = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const BitmapEntry& e = entries[i];
        if (e.module == module && e.id == id) {
            if (e.images >= images) return AddPlan{sum, static_cast<int>(i), false};
            if (i + 1 == entries.size()) return AddPlan{sum, static_cast<int>(i), true};
        }
        sum += e.images;
    }
    plan.first = sum;
    return plan;
}

int add_bitmap(Bar& bar, WORD images, HINSTANCE module, WORD id) {
    BarHeader& head = bar.head();
    WORD count = head.bitmap_count;
    if (!head.bitmaps) {
        head.bitmaps = LocalAlloc(LHND, sizeof(BitmapEntry));
        if (!head.bitmaps) return -1;
        count = head.bitmap_count = 0;
    }
    LocalBlock table(head.bitmaps);
    if (!table) return -1;
    AddPlan plan = plan_add(entries_of(table, count), images, module, id);
    if (plan.entry >= 0) {
        if (plan.grow) entries_of(table, count)[static_cast<size_t>(plan.entry)].images = images;
        return plan.first;
    }
    // The images are numbered in 16-bit words.
    if (plan.first + images > 0x7FFF || count == 0xFFFF) return -1;
    if (table.size() < (count + 1u) * sizeof(BitmapEntry) && !table.resize((count + 1u) * sizeof(BitmapEntry)))
        return -1;
    // The span is taken anew because resizing can move the table.
    entries_of(table, static_cast<WORD>(count + 1))[count] = BitmapEntry{images, module, id, 0};
    head.bitmap_count = static_cast<WORD>(count + 1);
    return plan.first;
}

bool select_image(Bar& bar, int n) {
    Shared& s = shared();
    if (n < 0 || !bar.head().bitmaps) return false;
    LocalBlock table(bar.head().bitmaps);
    auto entries = entries_of(table, bar.head().bitmap_count);
    int first = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        BitmapEntry& e = entries[i];
        if (n >= first + e.images) {
            first += e.images;
            continue;
        }
        if (s.selected_entry == static_cast<int>(i)) return true;
        HBITMAP bitmap = e.id;
        if (e.module) {
            if (!e.made) e.made = load_toolbar_bitmap(e.module, e.id);
            bitmap = e.made;
        }
        if (!bitmap || !SelectObject(s.bitmap_dc, bitmap)) return false;
        // This origin puts image n at x = n * kImageWidth whichever bitmap is selected: with
        // counts 5 and 3, image 6 is the second image of entry 1.
        SetWindowOrgEx(s.bitmap_dc, first * kImageWidth, 0, nullptr);
        s.selected_entry = static_cast<int>(i);
        return true;
    }
    return false;
}

void release_selection() {
    Shared& s = shared();
    if (s.bitmap_dc && s.bitmap_dc_default) SelectObject(s.bitmap_dc, s.bitmap_dc_default);
    s.selected_entry = -1;
}

void drop_made_bitmaps(Bar& bar) {
    if (!bar.head().bitmaps) return;
    // GDI does not delete a bitmap that is selected into a device context.
    release_selection();
    LocalBlock table(bar.head().bitmaps);
    for (BitmapEntry& e : entries_of(table, bar.head().bitmap_count)) {
        // With module 0 the id is the caller's own bitmap handle, which is not deleted here.
        // Clearing made has select_image load the bitmap again in the colours of that moment.
        if (e.module && e.made) DeleteObject(e.made);
        if (e.module) e.made = 0;
    }
}

}  // namespace tdtb
