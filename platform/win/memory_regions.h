// Address space for the 16-bit memory blocks. A block behaves like a
// segment: its address is its selector, so growing it never moves it. Each
// region therefore reserves the largest block up front (inaccessible, no
// memory behind it) and makes only the block's own bytes accessible.
//
// A region given up (a freed block, or the old place of a block that moved)
// is kept unusable for a while, so that a pointer kept across the move or
// the free faults at once instead of reading another block: under the
// address sanitizer the bytes are poisoned (a report with both stacks),
// otherwise they are made inaccessible (SIGSEGV).
#pragma once

#include <cstddef>

namespace win::mem {

// The largest block (16 MB less 64 KB, as 386 enhanced mode allows).
constexpr size_t kMaxBlock = 0xFF0000;

struct Region {
    unsigned char* base = nullptr;  // 64 KB aligned
    size_t reserved = 0;            // bytes of address space held
    size_t usable = 0;              // bytes from base that may be touched
};

// Reserves a region of `reserve` bytes and makes `usable` of them
// accessible and zero. False when the address space is exhausted.
[[nodiscard]] bool region_reserve(Region& r, size_t reserve, size_t usable);
// Changes the accessible part in place; new bytes read as zero the first
// time they are committed. False when the system refuses.
[[nodiscard]] bool region_resize(Region& r, size_t usable);
// Gives the region up: it goes into the quarantine described above and is
// unmapped later. The record is cleared.
void region_retire(Region& r);
// Whether `p` lies in a region that was given up and not yet unmapped.
bool in_retired_region(const void* p);

// Marks bytes that a block owns but its caller must not touch (past the
// reported size); no-ops without the address sanitizer.
void poison(const void* p, size_t n);
void unpoison(const void* p, size_t n);

}  // namespace win::mem
