/*
 * Tests the global memory calls: handles, rounding, locking, resizing, discarding, forced failures
 * and the checking mode. Most tests follow one block from GlobalAlloc to GlobalFree, and compare
 * addresses from GlobalLock to see whether it stayed or moved. The fixture compares the number of
 * blocks before and after, so a test must free what it makes. The death tests touch memory through
 * pointers that are no longer valid and expect the process to die.
 */
#include "global_memory.h"

#include "memory_faults.h"
#include "memory_regions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class GlobalMemory : public ::testing::Test {
protected:
    void SetUp() override { before_ = win::global_block_count(); }
    // The checking mode and the failure switch hold for the whole process, so they are turned off
    // here before they can reach the next test.
    void TearDown() override {
        win::set_memory_checking(false);
        win::fail_allocation(0);
        EXPECT_EQ(win::global_block_count(), before_);
    }
    unsigned before_ = 0;
};

TEST_F(GlobalMemory, HandlesLookLikeSelectorsAndSizesAreRounded) {
    HGLOBAL m = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 100);
    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 33);
    ASSERT_NE(m, 0u);
    ASSERT_NE(f, 0u);
    EXPECT_EQ(m & 7, 6u);
    EXPECT_EQ(f & 7, 7u);
    EXPECT_LE(m, 0xFFFFu);
    // Sizes go up to the next multiple of 32: 100 to 128 and 33 to 64.
    EXPECT_EQ(GlobalSize(m), 128u);
    EXPECT_EQ(GlobalSize(f), 64u);
    auto* p = static_cast<unsigned char*>(GlobalLock(m));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 0x10000, 0u);  // a segment start
    // The zeroes cover the whole rounded size, not only the 100 bytes asked for.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(GlobalLock(m), p);
    EXPECT_EQ(GlobalFlags(m) & GMEM_LOCKCOUNT, 2u);
    // The handle is in the low word and the selector, which is the handle with its lowest bit set,
    // in the high word.
    EXPECT_EQ(GlobalHandle(p + 77), (static_cast<DWORD>(m | 1) << 16) | m);
    EXPECT_EQ(GlobalFree(m), m) << "a locked block is not freed";
    // Two locks are held: the first unlock leaves one (TRUE), the second leaves none (FALSE), and
    // the third finds nothing to lower (FALSE).
    EXPECT_TRUE(GlobalUnlock(m));
    EXPECT_FALSE(GlobalUnlock(m));
    EXPECT_FALSE(GlobalUnlock(m));
    EXPECT_EQ(GlobalFree(m), 0u);
    EXPECT_EQ(GlobalFlags(m), GMEM_INVALID_HANDLE);
    EXPECT_EQ(GlobalLock(m), nullptr);
    // Fixed blocks keep no lock count, so a locked one can still be freed.
    EXPECT_NE(GlobalLock(f), nullptr);
    EXPECT_EQ(GlobalFlags(f) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(GlobalFree(f), 0u);
    EXPECT_EQ(GlobalFree(f), f);
}

TEST_F(GlobalMemory, GrowingKeepsTheAddressAcrossSixtyFourKilobytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 1000);
    ASSERT_NE(h, 0u);
    auto* p = static_cast<unsigned char*>(GlobalLock(h));
    std::memset(p, 0x5A, 1000);
    // The block is locked while it grows, so its address has to stay; 200000 is a multiple of 32
    // already and is not rounded.
    ASSERT_EQ(GlobalReAlloc(h, 200000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    // This adds a second lock, which the next line takes off again; the first one holds until the
    // end of the test.
    EXPECT_EQ(GlobalLock(h), p);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalSize(h), 200000u);
    EXPECT_EQ(p[999], 0x5A);
    // This byte is below the old rounded size of 1024, so the growth did not clear it; it has been
    // zero since the block was made.
    EXPECT_EQ(p[1000], 0);
    p[199999] = 1;  // the whole block is there
    EXPECT_EQ(GlobalFlags(h) & GMEM_SHARE, GMEM_SHARE);
    ASSERT_EQ(GlobalReAlloc(h, 64, 0), h);
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_EQ(p[63], 0x5A);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0u);
}

TEST_F(GlobalMemory, SizesBeyondTheLargestBlockFail) {
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, win::mem::kMaxBlock + 1), 0u);
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 16);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GlobalReAlloc(h, win::mem::kMaxBlock + 1, 0), 0u);
    // The refused call leaves the block at its first size, 16 rounded up to 32.
    EXPECT_EQ(GlobalSize(h), 32u);
    EXPECT_EQ(GlobalFree(h), 0u);
}

TEST_F(GlobalMemory, DiscardedBlocksHaveAHandleButNoMemory) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, GMEM_DISCARDED);
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalSize(h), 0u);
    ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);
    EXPECT_NE(GlobalLock(h), nullptr);
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), 0u) << "locked";
    GlobalUnlock(h);
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    // The whole value is compared, so this also shows a lock count of 0 and no other flag.
    EXPECT_EQ(GlobalFlags(h), GMEM_DISCARDED);
    EXPECT_EQ(GlobalFree(h), 0u);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 0), 0u);
}

TEST_F(GlobalMemory, ModifyMakesAFixedBlockMoveableUnderItsSelector) {
    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 10);
    // The size of 0 means nothing together with GMEM_MODIFY, so the block keeps its memory.
    HGLOBAL m = GlobalReAlloc(f, 0, GMEM_MODIFY | GMEM_MOVEABLE | GMEM_DISCARDABLE);
    EXPECT_EQ(m, f - 1);
    EXPECT_EQ(GlobalFlags(m), GMEM_DISCARDABLE);
    EXPECT_EQ(GlobalSize(f), 0u) << "the old handle names nothing now";
    EXPECT_EQ(GlobalFree(m), 0u);
}

TEST_F(GlobalMemory, TheNthAllocationFails) {
    win::fail_allocation(3);
    HGLOBAL a = GlobalAlloc(GMEM_MOVEABLE, 10);
    HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE, 10);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    // From 10 to 100 bytes the rounded size goes from 32 to 128, so this asks for memory.
    EXPECT_EQ(GlobalReAlloc(b, 100, GMEM_MOVEABLE), 0u) << "a growth is the third allocation";
    EXPECT_EQ(GlobalSize(b), 32u) << "and leaves the block as it was";
    // 20 bytes round to 32, the size the block has, so the failure switch is not consulted.
    EXPECT_EQ(GlobalReAlloc(b, 20, GMEM_MOVEABLE), b) << "no growth, no allocation";
    // The same growth works now: only the third allocation was to fail, not those after it.
    EXPECT_EQ(GlobalReAlloc(b, 100, GMEM_MOVEABLE), b);
    unsigned long n = win::allocation_count();
    // With true as the second argument the failures go on, so both calls below fail, and both are
    // still counted.
    win::fail_allocation(1, true);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 1), 0u);
    EXPECT_EQ(GlobalAlloc(GMEM_FIXED, 1), 0u);
    EXPECT_EQ(win::allocation_count(), n + 2);
    win::fail_allocation(0);
    EXPECT_EQ(GlobalFree(a), 0u);
    EXPECT_EQ(GlobalFree(b), 0u);
}

TEST_F(GlobalMemory, InCheckingModeUnlockedBlocksMove) {
    win::set_memory_checking(true);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    auto* p = static_cast<char*>(GlobalLock(h));
    std::strcpy(p, "kept");
    EXPECT_EQ(GlobalLock(h), p) << "a locked block stays";
    // The block was locked twice, so it moves at the second unlock and not at the first.
    GlobalUnlock(h);
    GlobalUnlock(h);
    auto* q = static_cast<char*>(GlobalLock(h));
    EXPECT_NE(q, p);
    EXPECT_STREQ(q, "kept");
    GlobalUnlock(h);
    // An unlocked block moves at a resize as well, here while shrinking from 64 to 32 bytes; the
    // text fits in what is kept.
    ASSERT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE), h);
    auto* r = static_cast<char*>(GlobalLock(h));
    EXPECT_NE(r, q);
    EXPECT_STREQ(r, "kept");
    GlobalUnlock(h);
    // A fixed block never moves.
    HGLOBAL f = GlobalAlloc(GMEM_FIXED, 64);
    void* fp = GlobalLock(f);
    GlobalUnlock(f);
    EXPECT_EQ(GlobalLock(f), fp);
    EXPECT_EQ(GlobalFree(f), 0u);
    EXPECT_EQ(GlobalFree(h), 0u);
}

using GlobalMemoryDeathTest = GlobalMemory;

// Under the address sanitizer the report names the fault; without it the
// access is a plain SIGSEGV, which prints nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr const char* kStaleAccess = "use-after-poison";
#else
constexpr const char* kStaleAccess = "";
#endif

TEST_F(GlobalMemoryDeathTest, APointerKeptAcrossAnUnlockFaults) {
    // In this style the child process runs the test again from its start up to the access that
    // should kill it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    win::set_memory_checking(true);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 64);
    // Volatile, so that the compiler cannot drop the accesses whose only purpose is to fault.
    auto* stale = static_cast<volatile char*>(GlobalLock(h));
    stale[0] = 'x';
    GlobalUnlock(h);
    EXPECT_DEATH(stale[0] = 'y', kStaleAccess);
    EXPECT_DEATH((void)stale[0], kStaleAccess);
    // The faults happened in child processes, so the block is still there in this one and must be
    // freed.
    EXPECT_EQ(GlobalFree(h), 0u);
}

TEST_F(GlobalMemoryDeathTest, APointerIntoAFreedBlockFaults) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HGLOBAL h = GlobalAlloc(GMEM_FIXED, 64);
    auto* p = static_cast<volatile char*>(GlobalLock(h));
    // The checking mode is not needed here: freeing retires the region in either mode.
    ASSERT_EQ(GlobalFree(h), 0u);
    EXPECT_DEATH(p[0] = 'y', kStaleAccess);
}

}  // namespace
