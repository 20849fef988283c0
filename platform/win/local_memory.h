// Local memory of 16-bit Windows: each module (the program, each DLL) has
// its own heap of at most 64 KB, as its data segment holds it, and a local
// call works on the heap of the module whose code calls it. Handles are
// 16-bit offsets into that heap: a fixed block's handle is its offset, a
// moveable block's handle is the offset of its entry in the heap's handle
// table (entries take room in the heap, as in Windows).
//
// Sizes are rounded up to 4 bytes. The checking mode of global memory
// (global_memory.h) applies here too: unlocked moveable blocks move at
// every unlock to 0 and every LocalReAlloc, and the bytes they leave (and
// the bytes of freed blocks) are filled with 0xCC and, under the address
// sanitizer, poisoned. Allocation failures can be forced (memory_faults.h).
#pragma once

#include "win16_types.h"

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_NOCOMPACT = 0x0010;
constexpr UINT LMEM_NODISCARD = 0x0020;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LMEM_MODIFY = 0x0080;
constexpr UINT LMEM_DISCARDABLE = 0x0F00;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr UINT NONZEROLHND = LMEM_MOVEABLE;
constexpr UINT NONZEROLPTR = LMEM_FIXED;
// LocalFlags
constexpr UINT LMEM_DISCARDED = 0x4000;
constexpr UINT LMEM_LOCKCOUNT = 0x00FF;

// 0 when the module's heap has no room or the failure switch says so. A
// moveable block of 0 bytes is made discarded.
HLOCAL LocalAlloc(UINT flags, UINT bytes);
// Resizes; a fixed block and a locked moveable block keep their place or
// fail, an unlocked moveable block may move. LMEM_ZEROINIT zeroes the bytes
// added. 0 on failure, the block untouched.
HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
// 0 when freed; the handle when it is no block of this module's heap.
HLOCAL LocalFree(HLOCAL block);
LPVOID LocalLock(HLOCAL block);
// FALSE when the block is now unlocked (or was not locked), TRUE while locks
// remain.
BOOL LocalUnlock(HLOCAL block);
UINT LocalSize(HLOCAL block);
UINT LocalFlags(HLOCAL block);
// The handle of the block at `address` (its first byte) in this module's heap.
HLOCAL LocalHandle(LPCVOID address);

namespace win {
// The local heap that holds `p`: its segment's start and size (64 KB);
// false when `p` lies in no heap.
bool local_heap_bounds(const void* p, const unsigned char*& base, size_t& size);
// Blocks in use in the heap of the module that calls it.
unsigned local_block_count();
// Drops the heap of a module that is being unloaded.
void drop_local_heap(const void* module_base);
}  // namespace win
