/*
 * Probes the pointer checks at their exact limits, with one range that just fits and one that goes
 * a byte too far. It covers global blocks, ordinary process memory and local heaps in turn.
 */
#include "bad_pointers.h"

#include "global_memory.h"
#include "local_memory.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>

namespace {

void a_function() {}

TEST(BadPointers, GlobalBlocksAreGoodForTheirRoundedSize) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 40);  // rounded to 64
    auto* p = static_cast<char*>(GlobalLock(h));
    EXPECT_FALSE(IsBadReadPtr(p, 64));
    EXPECT_FALSE(IsBadWritePtr(p + 60, 4));
    EXPECT_TRUE(IsBadReadPtr(p, 65));
    // Two bytes from offset 63 end at 65, one past the rounded size of 64.
    EXPECT_TRUE(IsBadHugeWritePtr(p + 63, 2));
    GlobalUnlock(h);
    ASSERT_EQ(GlobalFree(h), 0u);
    EXPECT_TRUE(IsBadReadPtr(p, 1)) << "a freed block";
}

TEST(BadPointers, OtherMemoryIsJudgedByItsMapping) {
    int on_stack = 0;
    EXPECT_FALSE(IsBadWritePtr(&on_stack, sizeof on_stack));
    EXPECT_TRUE(IsBadReadPtr(nullptr, 1));
    EXPECT_TRUE(IsBadReadPtr(reinterpret_cast<LPCVOID>(0x1234), 1));
    EXPECT_FALSE(IsBadReadPtr(nullptr, 0));
    static const char kText[] = "read only";
    EXPECT_FALSE(IsBadReadPtr(kText, sizeof kText));
    EXPECT_TRUE(IsBadWritePtr(const_cast<char*>("a literal"), 1));
    EXPECT_FALSE(IsBadCodePtr(reinterpret_cast<FARPROC>(&a_function)));
    // The stack is readable but normally not mapped executable, so only the code check fails.
    EXPECT_TRUE(IsBadCodePtr(reinterpret_cast<FARPROC>(&on_stack)));
    void* page = ::mmap(nullptr, 8192, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    ::mprotect(static_cast<char*>(page) + 4096, 4096, PROT_NONE);
    // The last of the 4097 bytes falls in the second page, which has just lost all access.
    EXPECT_TRUE(IsBadReadPtr(page, 4097));
    // Four bytes before the page boundary: "abc" and its NUL fill the first page exactly.
    char* s = static_cast<char*>(page) + 4092;
    std::memcpy(s, "abc", 4);
    EXPECT_FALSE(IsBadStringPtr(s, 100)) << "ends before the page that cannot be read";
    // Overwrites the NUL, so the search for the end runs on into the protected page.
    s[3] = 'd';
    EXPECT_TRUE(IsBadStringPtr(s, 100));
    // A limit of 4 stops the check at the boundary, with no NUL needed.
    EXPECT_FALSE(IsBadStringPtr(s, 4));
    ::munmap(page, 8192);
}

TEST(BadPointers, LocalHeapsAreGoodToTheirSegmentsEnd) {
    HLOCAL h = LocalAlloc(LMEM_FIXED, 8);
    auto* p = static_cast<unsigned char*>(LocalLock(h));
    EXPECT_FALSE(IsBadReadPtr(p, 8));
    // Rounds up to the next 64 KB boundary. The length tested below runs from p to one byte past
    // it.
    auto end = (reinterpret_cast<std::uintptr_t>(p) | 0xFFFF) + 1;
    EXPECT_TRUE(IsBadReadPtr(p, static_cast<UINT>(end - reinterpret_cast<std::uintptr_t>(p) + 1)));
    EXPECT_EQ(LocalFree(h), 0u);
}

}  // namespace
