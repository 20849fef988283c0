#include "tdtb_bar.h"

#include "local_memory.h"
#include "window.h"

#include <cstring>

namespace tdtb {
namespace {

// A local heap is at most 64 KB; a record that would not fit is refused
// before its size can wrap.
constexpr size_t kMaxRecordBytes = 0xFFF0;

constexpr UINT record_bytes(size_t buttons) {
    return static_cast<UINT>(sizeof(BarHeader) + buttons * sizeof(sk::TBBUTTON));
}

}  // namespace

HLOCAL bar_of(HWND hwnd) { return GetWindowWord(hwnd, 0); }

HLOCAL bar_create(HWND notify, WORD colours) {
    HLOCAL h = LocalAlloc(LHND, record_bytes(0));
    if (!h) return 0;
    LocalBlock block(h);
    if (!block) {
        LocalFree(h);
        return 0;
    }
    auto* head = static_cast<BarHeader*>(block.data());
    head->captured = -1;
    head->notify = notify;
    head->colours = colours;
    return h;
}

Bar::Bar(HWND hwnd) : block_(bar_of(hwnd)) {}

std::span<sk::TBBUTTON> Bar::buttons() const {
    auto* first = reinterpret_cast<sk::TBBUTTON*>(static_cast<BarHeader*>(block_.data()) + 1);
    return {first, head().button_count};
}

bool Bar::insert(size_t index, const sk::TBBUTTON* records, size_t count) {
    size_t old_count = head().button_count;
    if (count == 0) return true;
    if (!records || old_count + count > 0xFFFF || record_bytes(old_count + count) > kMaxRecordBytes) return false;
    if (!block_.resize(record_bytes(old_count + count))) return false;
    if (index > old_count) index = old_count;
    auto* all = reinterpret_cast<sk::TBBUTTON*>(static_cast<BarHeader*>(block_.data()) + 1);
    std::memmove(all + index + count, all + index, (old_count - index) * sizeof(sk::TBBUTTON));
    std::memcpy(all + index, records, count * sizeof(sk::TBBUTTON));
    for (size_t i = index; i < index + count; ++i)
        if (is_separator(all[i]) && all[i].iBitmap <= 0) all[i].iBitmap = kSeparatorWidth;
    head().button_count = static_cast<WORD>(old_count + count);
    // The captured button keeps its identity when records go in before it.
    if (head().captured >= 0 && static_cast<size_t>(head().captured) >= index)
        head().captured = static_cast<SHORT>(head().captured + count);
    return true;
}

void Bar::erase(size_t index) {
    size_t n = head().button_count;
    if (index >= n) return;
    auto all = buttons();
    std::memmove(&all[index], &all[index] + 1, (n - index - 1) * sizeof(sk::TBBUTTON));
    head().button_count = static_cast<WORD>(n - 1);
    // The captured button gone, the capture has no button; a later one moves down.
    SHORT& c = head().captured;
    if (c >= 0 && static_cast<size_t>(c) == index) c = -1;
    else if (c >= 0 && static_cast<size_t>(c) > index) --c;
    // The block keeps its room: it only ever shrinks when the window goes.
}

}  // namespace tdtb
