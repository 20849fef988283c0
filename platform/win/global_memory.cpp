/*
 * Keeps 16-bit global memory blocks in one process-wide table whose slot numbers are encoded in
 * the handles. Each public call takes the one mutex, turns its handle into a block with find and
 * works on that block's region. Since a handle depends only on the slot and the moveable flag, the
 * memory behind it can be moved, resized or discarded while the handle stays the same. In checking
 * mode a moveable block is copied to a new region once it has no locks, so pointers held too long
 * stop working. Blocks not made GMEM_SHARE remember their task and are freed with it.
 */
#include "global_memory.h"

#include "machine.h"
#include "memory_faults.h"
#include "memory_regions.h"
#include "task.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

using win::mem::Region;

// Selectors index a descriptor table of 8192 entries; entry 0 is never used.
constexpr unsigned kSlots = 8192;
constexpr DWORD kGranule = 32;

// A discarded block is still in use: it has a slot and a handle, but its size is 0 and its region
// must not be touched.
struct Block {
    bool used = false;
    UINT flags = 0;     // GMEM_MOVEABLE, GMEM_DISCARDABLE, GMEM_SHARE as made
    DWORD size = 0;     // rounded size, 0 while discarded
    // Counted for moveable blocks only, and kept within 0 to 255.
    unsigned locks = 0;
    bool discarded = false;
    HTASK owner = 0;  // the task that made it, 0 for a GMEM_SHARE block
    Region region;
};

std::recursive_mutex g_mutex;
// Allocated once and never destroyed, so the table is still there while static objects are torn
// down at exit.
std::vector<Block>& blocks() {
    static auto* b = new std::vector<Block>(kSlots);
    return *b;
}

int g_checking = -1;  // -1: not read from the machine yet

// Call with the lock held. The setting is read at first use and then remembered; a call to
// set_memory_checking before that means it is not read at all.
bool checking() {
    if (g_checking < 0) g_checking = machine::setting_number("memory.checking", 0) ? 1 : 0;
    return g_checking == 1;
}

DWORD make_long(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }

// Rounds up to whole granules: 100 gives 131 / 32 = 4 granules, so 128, and 33 gives 64.
DWORD round_size(DWORD n) { return (n + kGranule - 1) / kGranule * kGranule; }

// The low three bits are always 7, so slot 1 is 0x000F and slot 8191 is 0xFFFF.
WORD selector_of(unsigned slot) { return static_cast<WORD>((slot << 3) | 7); }

HGLOBAL handle_of(unsigned slot) {
    const Block& b = blocks()[slot];
    WORD sel = selector_of(slot);
    // Clearing the lowest bit marks a moveable block: slot 1 is 0x000E when moveable and 0x000F
    // when fixed.
    return (b.flags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(sel - 1) : sel;
}

// The block a handle names, or null.
Block* find(HGLOBAL h) {
    // The low three bits of a handle are 6 or 7, anything else is refused before the table is
    // looked at.
    if (h == 0 || h > 0xFFFF || (h & 6) != 6) return nullptr;
    unsigned slot = h >> 3;
    if (slot == 0 || slot >= kSlots) return nullptr;
    Block& b = blocks()[slot];
    // The full comparison also refuses the selector of a moveable block, and the old handle of a
    // fixed block that has been made moveable.
    if (!b.used || h != handle_of(slot)) return nullptr;
    return &b;
}

bool moveable(const Block& b) { return (b.flags & GMEM_MOVEABLE) != 0; }

// Gives a block memory of `size` rounded bytes in a fresh region.
bool give_region(Block& b, DWORD size) {
    Region r;
    // The largest block size is reserved whatever the size asked for, which leaves room to grow
    // later without changing the address.
    if (!win::mem::region_reserve(r, win::mem::kMaxBlock, size)) return false;
    b.region = r;
    b.size = size;
    b.discarded = false;
    return true;
}

// Moves an unlocked moveable block to a fresh place, as compaction would;
// its old place becomes unusable. On failure it stays where it is.
void move_block(Block& b) {
    Region fresh;
    if (!win::mem::region_reserve(fresh, win::mem::kMaxBlock, b.size)) return;
    // The copy has to come before the old region is retired, because its bytes cannot be read
    // afterwards.
    std::memcpy(fresh.base, b.region.base, b.size);
    win::mem::region_retire(b.region);
    b.region = fresh;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) {
    if (bytes > win::mem::kMaxBlock) return 0;
    if (win::allocation_must_fail()) return 0;
    std::lock_guard lock(g_mutex);
    auto& t = blocks();
    // Slot 0 stays empty, which leaves 8191 blocks; the lowest free slot is taken.
    unsigned slot = 1;
    while (slot < kSlots && t[slot].used) ++slot;
    if (slot == kSlots) return 0;
    // Built aside and stored only at the end, so the early returns below leave the slot free.
    Block b;
    b.used = true;
    b.flags = flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE);
    if (!(flags & GMEM_SHARE)) b.owner = win::current_task16();
    if (bytes == 0) {
        if (!(flags & GMEM_MOVEABLE)) return 0;
        b.discarded = true;
    } else if (!give_region(b, round_size(bytes))) {
        return 0;
    }
    // New pages are zero already, so GMEM_ZEROINIT costs nothing here.
    t[slot] = b;
    return handle_of(slot);
}

HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD bytes, UINT flags) {
    std::lock_guard lock(g_mutex);
    Block* b = find(h);
    if (!b) return 0;
    // With GMEM_MODIFY the size is ignored; a size of 0 here does not discard.
    if (flags & GMEM_MODIFY) {
        if (flags & GMEM_MOVEABLE) {
            // The block keeps its selector; its handle becomes the moveable one.
            unsigned slot = h >> 3;
            b->flags |= GMEM_MOVEABLE;
            b->flags = (b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
            return handle_of(slot);
        }
        b->flags = (b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
        return h;
    }
    if (bytes == 0) {
        // Discarding needs a moveable block without locks and the caller's GMEM_MOVEABLE;
        // otherwise the block keeps its memory.
        if (!moveable(*b) || b->locks != 0 || !(flags & GMEM_MOVEABLE)) return 0;
        win::mem::region_retire(b->region);
        b->size = 0;
        b->discarded = true;
        return h;
    }
    if (bytes > win::mem::kMaxBlock) return 0;
    DWORD size = round_size(bytes);
    // A discarded block counts as size 0, so giving it memory again is an allocation that can be
    // made to fail.
    DWORD old = b->discarded ? 0 : b->size;
    if (size > old && win::allocation_must_fail()) return 0;
    if (b->discarded) {
        if (!give_region(*b, size)) return 0;
        return h;
    }
    if (!win::mem::region_resize(b->region, size)) return 0;
    // Clearing starts at the old rounded size: for a block made with 1000 bytes that is offset
    // 1024, and bytes 1000 to 1023 are left as they are.
    if ((flags & GMEM_ZEROINIT) && size > old) std::memset(b->region.base + old, 0, size - old);
    b->size = size;
    if (checking() && moveable(*b) && b->locks == 0) move_block(*b);
    return h;
}

HGLOBAL GlobalFree(HGLOBAL h) {
    std::lock_guard lock(g_mutex);
    Block* b = find(h);
    if (!b || b->locks != 0) return h;
    win::mem::region_retire(b->region);
    *b = Block{};
    return 0;
}

LPVOID GlobalLock(HGLOBAL h) {
    std::lock_guard lock(g_mutex);
    Block* b = find(h);
    if (!b || b->discarded) return nullptr;
    // Fixed blocks never move, so Windows keeps no lock count for them.
    if (moveable(*b) && b->locks < 0xFF) ++b->locks;
    return b->region.base;
}

BOOL GlobalUnlock(HGLOBAL h) {
    std::lock_guard lock(g_mutex);
    Block* b = find(h);
    // Fixed blocks end here too, as their count stays 0.
    if (!b || b->locks == 0) return FALSE;
    if (--b->locks > 0) return TRUE;
    if (checking() && moveable(*b) && !b->discarded) move_block(*b);
    return FALSE;
}

DWORD GlobalSize(HGLOBAL h) {
    std::lock_guard lock(g_mutex);
    Block* b = find(h);
    return (b && !b->discarded) ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL h) {
    std::lock_guard lock(g_mutex);
    Block* b = find(h);
    if (!b) return GMEM_INVALID_HANDLE;
    UINT f = b->locks & GMEM_LOCKCOUNT;
    f |= b->flags & (GMEM_DISCARDABLE | GMEM_SHARE);
    if (b->discarded) f |= GMEM_DISCARDED;
    return f;
}

DWORD GlobalHandle(LPCVOID p) {
    auto a = static_cast<const unsigned char*>(p);
    std::lock_guard lock(g_mutex);
    auto& t = blocks();
    for (unsigned slot = 1; slot < kSlots; ++slot) {
        const Block& b = t[slot];
        if (b.used && !b.discarded && a >= b.region.base && a < b.region.base + b.size)
            return make_long(static_cast<WORD>(handle_of(slot)), selector_of(slot));
    }
    return 0;
}

void win::set_memory_checking(bool on) {
    std::lock_guard lock(g_mutex);
    g_checking = on ? 1 : 0;
}

void win::free_task_blocks(HTASK task) {
    // Shared blocks have owner 0, so going on with task 0 would free all of them.
    if (!task) return;
    std::lock_guard lock(g_mutex);
    for (Block& b : blocks()) {
        // Locks are not looked at: a block still locked goes with its task as well.
        if (!b.used || b.owner != task) continue;
        win::mem::region_retire(b.region);
        b = Block{};
    }
}

bool win::memory_checking() {
    std::lock_guard lock(g_mutex);
    return checking();
}

unsigned win::global_block_count() {
    std::lock_guard lock(g_mutex);
    unsigned n = 0;
    for (const Block& b : blocks()) n += b.used;
    return n;
}

bool win::global_block_bounds(const void* p, const unsigned char*& base, size_t& size) {
    auto a = static_cast<const unsigned char*>(p);
    std::lock_guard lock(g_mutex);
    for (const Block& b : blocks()) {
        // Compared with the reserved length, unlike in GlobalHandle: offset 40 of a 32-byte block
        // is still found, and the size of 32 tells the caller that it lies past the end.
        if (b.used && !b.discarded && a >= b.region.base && a < b.region.base + b.region.reserved) {
            base = b.region.base;
            size = b.size;
            return true;
        }
    }
    return false;
}
