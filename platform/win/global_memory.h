// Global memory of 16-bit Windows: blocks behind 16-bit handles that look
// like selectors (a fixed block's handle is its selector, a moveable
// block's handle is one less), locked to get their address.
//
// - A block's address is its segment's: growing or shrinking it in place
//   (GlobalReAlloc) keeps it, for locked and fixed blocks always. Sizes are
//   rounded up to 32 bytes and GlobalSize reports the rounded size; blocks
//   may exceed 64 KB (up to win::mem::kMaxBlock) and start on a 64 KB
//   boundary, so offsets in a block are offsets from a segment start.
// - Moveable blocks may move while unlocked. In the checking mode they do
//   move, at every unlock that brings the lock count to 0 and at every
//   GlobalReAlloc while unlocked, and their old place becomes unusable, so
//   that a pointer kept across shows at once (memory_regions.h). The
//   machine setting "memory.checking = 1" turns it on for a program.
// - Freed blocks are kept unusable for a while in the same way.
// - A block belongs to the 16-bit task that made it and goes when the task
//   ends, unless it was made GMEM_SHARE: then it stays for every task (as
//   the DLLs that tasks share keep theirs) until it is freed. Any task may
//   read and free any block while it exists.
// - Allocation failures can be forced (memory_faults.h).
#pragma once

#include "win16_types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// 0 when the size exceeds the largest block, the table (8191 blocks) is
// full or the failure switch says so. A moveable block of 0 bytes is made
// discarded: it has a handle but no memory until GlobalReAlloc gives it some.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Resizes in place (the handle and, while the block stays in place, its
// address unchanged; GMEM_ZEROINIT zeroes the bytes added). GMEM_MODIFY
// changes only GMEM_DISCARDABLE, or makes a fixed block moveable. Size 0
// with GMEM_MOVEABLE discards an unlocked moveable block. 0 on failure,
// the block untouched.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
// 0 when freed; the handle itself when it is no block or still locked.
HGLOBAL GlobalFree(HGLOBAL block);
// The block's address, the lock count raised; null for a discarded block
// or a bad handle.
LPVOID GlobalLock(HGLOBAL block);
// Lowers the lock count; FALSE when the block is now unlocked (or was not
// locked), TRUE while locks remain.
BOOL GlobalUnlock(HGLOBAL block);
// The rounded size; 0 for a discarded block or a bad handle.
DWORD GlobalSize(HGLOBAL block);
// The lock count in the low byte, GMEM_DISCARDABLE, GMEM_DISCARDED and
// GMEM_SHARE; GMEM_INVALID_HANDLE for a bad handle.
UINT GlobalFlags(HGLOBAL block);
// The block that holds an address anywhere inside it (as a selector names
// its segment): the handle in the low word and the selector in the high
// word; 0 when the address lies in no block.
DWORD GlobalHandle(LPCVOID address);

namespace win {

// Switches the checking mode on or off for this process; whether it is on.
void set_memory_checking(bool on);
bool memory_checking();
// Frees the blocks a task owns (at its end).
void free_task_blocks(HTASK task);
// Blocks in use (tests check that nothing leaks).
unsigned global_block_count();
// Where the block holding `p` lies and how much of it may be touched
// (its rounded size): false when `p` is in no live block.
bool global_block_bounds(const void* p, const unsigned char*& base, size_t& size);

}  // namespace win
