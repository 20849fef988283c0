/*
 * Exercises the local heap through its public calls and checks handles, rounding, capacity,
 * separation between modules, moving and forced failure. Both the test program and a test DLL
 * allocate, because the heap a call works on depends on the module whose code makes it. The
 * fixture compares the number of blocks in use before and after each test, so a test has to free
 * what it allocates in its own module. It also switches checking mode and forced failures off
 * again, as both outlive a single test.
 */
#include "local_memory.h"

#include "global_memory.h"
#include "memory_faults.h"
#include "modules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

class LocalMemory : public ::testing::Test {
protected:
    void SetUp() override { before_ = win::local_block_count(); }
    void TearDown() override {
        win::set_memory_checking(false);
        win::fail_allocation(0);
        EXPECT_EQ(win::local_block_count(), before_);
    }
    unsigned before_ = 0;
};

TEST_F(LocalMemory, FixedHandlesAreOffsetsAndMoveableOnesTableEntries) {
    HLOCAL f = LocalAlloc(LPTR, 10);
    HLOCAL m = LocalAlloc(LHND, 6);
    ASSERT_NE(f, 0u);
    ASSERT_NE(m, 0u);
    // A handle has to fit in 16 bits although HLOCAL may be wider.
    EXPECT_LT(f, 0x10000u);
    EXPECT_LT(m, 0x10000u);
    EXPECT_EQ(LocalSize(f), 12u);
    EXPECT_EQ(LocalSize(m), 8u);
    auto* fp = static_cast<unsigned char*>(LocalLock(f));
    auto* mp = static_cast<unsigned char*>(LocalLock(m));
    ASSERT_NE(fp, nullptr);
    ASSERT_NE(mp, nullptr);
    // Equal upper bits mean both blocks lie in the same 64 KB segment, the moveable one included.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(fp) >> 16, reinterpret_cast<std::uintptr_t>(mp) >> 16)
        << "one segment";
    for (int i = 0; i < 8; ++i) EXPECT_EQ(mp[i], 0);
    EXPECT_EQ(LocalHandle(fp), f);
    EXPECT_EQ(LocalHandle(mp), m);
    EXPECT_EQ(LocalFlags(m) & LMEM_LOCKCOUNT, 1u);
    // A locked block is refused and its handle comes back, so the block is still there to unlock
    // and free.
    EXPECT_EQ(LocalFree(m), m) << "locked";
    EXPECT_FALSE(LocalUnlock(m));
    EXPECT_EQ(LocalFree(m), 0u);
    EXPECT_EQ(LocalFree(f), 0u);
    EXPECT_EQ(LocalFree(f), f);
}

TEST_F(LocalMemory, AHeapHoldsAtMostSixtyFourKilobytes) {
    std::vector<HLOCAL> blocks;
    // 65536 / 1000 allows at most 65 blocks, so the limit of 70 only stops a heap that fails to
    // fill up; the lower bound of 60 leaves room for the heap's own data.
    while (HLOCAL h = LocalAlloc(LMEM_FIXED, 1000)) {
        blocks.push_back(h);
        ASSERT_LT(blocks.size(), 70u);
    }
    EXPECT_GE(blocks.size(), 60u);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 0x10000), 0u);
    ASSERT_EQ(LocalFree(blocks.back()), 0u);
    blocks.pop_back();
    HLOCAL again = LocalAlloc(LMEM_FIXED, 1000);
    EXPECT_NE(again, 0u);
    blocks.push_back(again);
    for (HLOCAL h : blocks) EXPECT_EQ(LocalFree(h), 0u);
}

TEST_F(LocalMemory, EachModuleHasItsOwnHeap) {
    HMODULE dll = LoadLibraryA("TESTDLL.DLL");
    ASSERT_GE(dll, HINSTANCE_ERROR);
    // The calls go through functions the DLL exports, so that the allocation is made by the DLL's
    // code and lands in its heap.
    auto in_dll = reinterpret_cast<HLOCAL (*)(UINT)>(GetProcAddress(dll, "LocalInDll"));
    auto lock_in_dll = reinterpret_cast<LPVOID (*)(HLOCAL)>(GetProcAddress(dll, "LockInDll"));
    auto free_in_dll = reinterpret_cast<HLOCAL (*)(HLOCAL)>(GetProcAddress(dll, "FreeInDll"));
    ASSERT_TRUE(in_dll && lock_in_dll && free_in_dll);
    HLOCAL mine = LocalAlloc(LMEM_FIXED, 16);
    HLOCAL d = in_dll(16);
    ASSERT_NE(d, 0u);
    auto seg = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) >> 16; };
    // Handles from two heaps may be the same number, so the segments of the addresses are
    // compared.
    EXPECT_NE(seg(lock_in_dll(d)), seg(LocalLock(mine)));
    EXPECT_EQ(free_in_dll(d), 0u);
    EXPECT_EQ(LocalFree(mine), 0u);
    in_dll(16);  // left behind: the heap goes with the DLL
    FreeLibrary(dll);
    dll = LoadLibraryA("TESTDLL.DLL");
    auto count_in_dll = reinterpret_cast<unsigned (*)()>(GetProcAddress(dll, "LocalCountInDll"));
    ASSERT_TRUE(count_in_dll);
    EXPECT_EQ(count_in_dll(), 0u) << "a DLL loaded again starts with an empty heap";
    FreeLibrary(dll);
}

TEST_F(LocalMemory, ALockedBlockDoesNotMoveToGrow) {
    HLOCAL m = LocalAlloc(LMEM_MOVEABLE, 8);
    HLOCAL wall = LocalAlloc(LMEM_FIXED, 8);  // right after m's bytes
    ASSERT_NE(wall, 0u);
    auto* p = static_cast<char*>(LocalLock(m));
    std::strcpy(p, "seven");
    // Locked, with the wall behind it, the block can neither move nor grow in place, and a failed
    // call leaves it at 8 bytes.
    EXPECT_EQ(LocalReAlloc(m, 400, LMEM_MOVEABLE), 0u);
    EXPECT_EQ(LocalSize(m), 8u);
    LocalUnlock(m);
    ASSERT_EQ(LocalReAlloc(m, 400, LMEM_MOVEABLE | LMEM_ZEROINIT), m);
    auto* q = static_cast<char*>(LocalLock(m));
    EXPECT_STREQ(q, "seven");
    EXPECT_EQ(q[399], 0);
    LocalUnlock(m);
    EXPECT_EQ(LocalFree(m), 0u);
    EXPECT_EQ(LocalFree(wall), 0u);
}

TEST_F(LocalMemory, InCheckingModeUnlockedBlocksMoveAndLeaveFill) {
    win::set_memory_checking(true);
    HLOCAL m = LocalAlloc(LMEM_MOVEABLE, 16);
    auto* p = static_cast<char*>(LocalLock(m));
    std::strcpy(p, "here");
    LocalUnlock(m);
    auto* q = static_cast<char*>(LocalLock(m));
    // Only the old address is compared; the bytes there are no longer the block's and must not be
    // read.
    EXPECT_NE(q, p);
    EXPECT_STREQ(q, "here");
    LocalUnlock(m);
    EXPECT_EQ(LocalFree(m), 0u);
}

TEST_F(LocalMemory, TheFailureSwitchCountsLocalAllocations) {
    win::fail_allocation(1);
    EXPECT_EQ(LocalAlloc(LMEM_FIXED, 4), 0u);
    HLOCAL h = LocalAlloc(LMEM_FIXED, 4);
    EXPECT_NE(h, 0u);
    // The switch was used up by the failed call above, so it is set again to show that
    // LocalReAlloc counts too.
    win::fail_allocation(1);
    EXPECT_EQ(LocalReAlloc(h, 40, 0), 0u);
    EXPECT_EQ(LocalFree(h), 0u);
}

}  // namespace
