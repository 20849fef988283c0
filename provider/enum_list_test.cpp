// The enumeration lists without a network: items, the packing into the
// router's buffer, the chain of handles, and the names of exports and
// printers.
#include "enum_list.h"

#include "enum_resources.h"
#include "np_records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace sknp32;

namespace {

struct Made {
    DWORD type;
    std::string local, remote;
};

// Items are added in the order given, so copying returns them in reverse. AddEnumItem copies the
// strings, so the list does not depend on the vector afterwards.
EnumList* list_of(const std::vector<Made>& items) {
    EnumList* l = NewEnumList();
    for (const auto& m : items)
        EXPECT_TRUE(AddEnumItem(*l, {RESOURCE_GLOBALNET, m.type, RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE,
                                     m.local, m.remote}));
    return l;
}

// What an item costs in the buffer: the record, its four strings and NULs
// (an empty comment, the provider "Skerryvane").
size_t cost(const std::string& local, const std::string& remote) {
    // Worked out from the names instead of by EnumItemSize, so the tests check that function's sum
    // independently.
    return sizeof(NETRESOURCEA) + local.size() + remote.size() + std::strlen("Skerryvane") + 4;
}

// Frees the list on every way out of a test, including the early return of a failed ASSERT. The
// list must not be in a chain, which would keep pointing at it.
struct ListGuard {
    EnumList* l;
    ~ListGuard() { FreeEnumList(l); }
};

TEST(EnumList, ItemsComeOutNewestFirstWithRecordsLowAndStringsHigh) {
    ListGuard g{list_of({{RESOURCETYPE_DISK, "", "\\\\h\\/a"}, {RESOURCETYPE_PRINT, "LPT1", "\\\\h\\/lp"}})};
    alignas(8) char buf[512];
    // A known pattern, so that a stray write into the gap checked below shows up.
    std::memset(buf, 0x5A, sizeof buf);
    DWORD count = 0xFFFFFFFFu, free_bytes = 0;
    ASSERT_EQ(CopyEnumItems(*g.l, count, buf, sizeof buf, free_bytes), WN_SUCCESS);
    ASSERT_EQ(count, 2u);
    // Two records plus 25 string bytes for the printer (4 + 7 + 10 + 4) and 20 for the disk (0 + 6
    // + 10 + 4), 45 in all.
    const size_t used = cost("LPT1", "\\\\h\\/lp") + cost("", "\\\\h\\/a");
    EXPECT_EQ(free_bytes, sizeof buf - used);

    NETRESOURCEA r[2];
    // Copied out because a char buffer is no NETRESOURCEA array; the pointers inside still lead
    // into buf.
    std::memcpy(r, buf, sizeof r);
    EXPECT_EQ(r[0].dwType, RESOURCETYPE_PRINT);
    EXPECT_STREQ(r[0].lpLocalName, "LPT1");
    EXPECT_STREQ(r[0].lpRemoteName, "\\\\h\\/lp");
    EXPECT_STREQ(r[0].lpComment, "");
    EXPECT_STREQ(r[0].lpProvider, "Skerryvane");
    EXPECT_EQ(r[1].dwType, RESOURCETYPE_DISK);
    EXPECT_EQ(r[1].dwScope, RESOURCE_GLOBALNET);
    EXPECT_EQ(r[1].dwDisplayType, RESOURCEDISPLAYTYPE_SHARE);
    EXPECT_EQ(r[1].dwUsage, RESOURCEUSAGE_CONNECTABLE);
    EXPECT_STREQ(r[1].lpRemoteName, "\\\\h\\/a");
    // The strings fill the top of the buffer, the first item's highest;
    // the gap between the records and the strings is untouched.
    EXPECT_EQ(r[0].lpLocalName + std::strlen("LPT1") + 1, buf + sizeof buf);
    for (const NETRESOURCEA& x : r)
        for (const char* s : {x.lpLocalName, x.lpRemoteName, x.lpComment, x.lpProvider}) {
            EXPECT_GE(s, buf + sizeof buf - used);
            EXPECT_LT(s, buf + sizeof buf);
        }
    for (size_t i = 2 * sizeof(NETRESOURCEA); i < sizeof buf - used; ++i) ASSERT_EQ(buf[i], 0x5A) << i;

    // The first call left 2 in count, so it is set again. The list is now empty, and its default
    // status of 259 is the answer.
    count = 0xFFFFFFFFu;
    EXPECT_EQ(CopyEnumItems(*g.l, count, buf, sizeof buf, free_bytes), WN_NO_MORE_ENTRIES);
}

TEST(EnumList, ABufferTooSmallGivesTheExactSizeAndLosesNothing) {
    const std::string remote = "\\\\host\\/export/home";
    ListGuard g{list_of({{RESOURCETYPE_DISK, "", remote}})};
    // The remote name has 19 characters, so this is the record plus 19 + 10 + 4 = 33 bytes.
    const size_t need = cost("", remote);
    std::vector<char> buf(need);
    DWORD count = 0xFFFFFFFFu, free_bytes = 0;
    // One byte short, nothing is copied and the item stays in the list, which is what lets the
    // second call below succeed.
    ASSERT_EQ(CopyEnumItems(*g.l, count, buf.data(), static_cast<DWORD>(need - 1), free_bytes), WN_MORE_DATA);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(free_bytes, need);
    // Exactly that size takes it, and leaves nothing free.
    count = 0xFFFFFFFFu;
    ASSERT_EQ(CopyEnumItems(*g.l, count, buf.data(), static_cast<DWORD>(need), free_bytes), WN_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(free_bytes, 0u);
    NETRESOURCEA r;
    std::memcpy(&r, buf.data(), sizeof r);
    EXPECT_EQ(r.lpRemoteName, remote);
}

TEST(EnumList, ACountOfZeroAsksOnlyForTheNextSize) {
    ListGuard g{list_of({{RESOURCETYPE_DISK, "", "\\\\h\\/a"}})};
    char buf[512];
    DWORD count = 0, free_bytes = 0;
    // The copy loop never starts with a count of 0, so even a roomy buffer gets WN_MORE_DATA and
    // the next item's size.
    EXPECT_EQ(CopyEnumItems(*g.l, count, buf, sizeof buf, free_bytes), WN_MORE_DATA);
    EXPECT_EQ(free_bytes, cost("", "\\\\h\\/a"));
    EXPECT_NE(g.l->head, nullptr);
    // No buffer at all is the same question.
    count = 1;
    // A count of 1 does let the loop start; here it is the null buffer that stops it before
    // anything is written.
    EXPECT_EQ(CopyEnumItems(*g.l, count, nullptr, 0, free_bytes), WN_MORE_DATA);
    EXPECT_EQ(free_bytes, cost("", "\\\\h\\/a"));
}

TEST(EnumList, CopiesNoMoreThanTheCountAskedFor) {
    // Comes out as c, b, a. The first call takes c and b; the second asks for 5 but finds only a.
    ListGuard g{list_of({{RESOURCETYPE_DISK, "", "a"}, {RESOURCETYPE_DISK, "", "b"}, {RESOURCETYPE_DISK, "", "c"}})};
    char buf[1024];
    DWORD count = 2, free_bytes = 0;
    ASSERT_EQ(CopyEnumItems(*g.l, count, buf, sizeof buf, free_bytes), WN_SUCCESS);
    EXPECT_EQ(count, 2u);
    count = 5;
    ASSERT_EQ(CopyEnumItems(*g.l, count, buf, sizeof buf, free_bytes), WN_SUCCESS);
    EXPECT_EQ(count, 1u);
    NETRESOURCEA r;
    // The second call packs from the start of the buffer again, over the first call's records, so
    // its one record is at offset 0.
    std::memcpy(&r, buf, sizeof r);
    EXPECT_STREQ(r.lpRemoteName, "a");  // the first made comes out last
}

TEST(EnumList, StopsAtTheFirstItemThatDoesNotFit) {
    const std::string big(300, 'x');
    // The big item is made first and therefore comes out second, after the small one has taken its
    // share.
    ListGuard g{list_of({{RESOURCETYPE_DISK, "", big}, {RESOURCETYPE_DISK, "", "small"}})};
    // Once the small item is copied, the room left is one byte less than the big one needs. The
    // call still succeeds, because one item was copied.
    std::vector<char> buf(cost("", "small") + cost("", big) - 1);
    DWORD count = 0xFFFFFFFFu, free_bytes = 0;
    ASSERT_EQ(CopyEnumItems(*g.l, count, buf.data(), static_cast<DWORD>(buf.size()), free_bytes), WN_SUCCESS);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(free_bytes, cost("", big) - 1);
    count = 0xFFFFFFFFu;
    // The same shortfall with nothing copied before it: now the result is WN_MORE_DATA, and
    // free_bytes tells the full size needed.
    EXPECT_EQ(CopyEnumItems(*g.l, count, buf.data(), static_cast<DWORD>(cost("", big) - 1), free_bytes),
              WN_MORE_DATA);
    EXPECT_EQ(free_bytes, cost("", big));
}

TEST(EnumList, AListThatRanOutOfMemoryEndsWithEight) {
    ListGuard g{list_of({})};
    // Set by hand to the value AddEnumItem leaves when an allocation fails, as no real shortage is
    // caused here.
    g.l->status = WN_OUT_OF_MEMORY;
    char buf[64];
    DWORD count = 0xFFFFFFFFu, free_bytes = 0;
    EXPECT_EQ(CopyEnumItems(*g.l, count, buf, sizeof buf, free_bytes), WN_OUT_OF_MEMORY);
}

TEST(EnumList, HandlesNameChainedListsOnlyAndAreNotReused) {
    // No ListGuard in this test: the chained lists belong to the state. The list a is freed after
    // it is unchained, b and c by FreeEnumLists.
    ProviderState state;
    EnumList* a = NewEnumList();
    EnumList* b = NewEnumList();
    ChainEnumList(state, a);
    ChainEnumList(state, b);
    EXPECT_NE(a->handle, 0u);
    // The counter is shared by the whole process and earlier tests may have moved it, so handles
    // are compared with each other and not with fixed numbers.
    EXPECT_NE(a->handle, b->handle);
    EXPECT_EQ(state.enum_head, b);  // newest first
    EXPECT_EQ(state.enum_count, 2u);
    EXPECT_EQ(FindEnumList(state, a->handle), a);
    EXPECT_EQ(FindEnumList(state, 0), nullptr);
    // Kept in a local because a is freed before the handle is tried again.
    const HANDLE old = a->handle;
    ASSERT_EQ(UnchainEnumList(state, old), a);
    FreeEnumList(a);
    EXPECT_EQ(FindEnumList(state, old), nullptr);
    EXPECT_EQ(UnchainEnumList(state, old), nullptr);
    EnumList* c = NewEnumList();
    ChainEnumList(state, c);
    // The new list may get the freed one's memory, but its handle comes from the counter, which
    // has moved on.
    EXPECT_NE(c->handle, old);
    EXPECT_EQ(state.enum_count, 2u);
    FreeEnumLists(state);
    EXPECT_EQ(state.enum_head, nullptr);
    EXPECT_EQ(state.enum_count, 0u);
}

// Backslashes turn into slashes only in a directory that starts with a letter, a colon and a
// backslash: d:\a\b\c ends as d:/a/b/c, while /a\b stays as it is. An empty directory leaves just
// the host and its trailing backslash.
TEST(EnumNames, ExportsAndPrinters) {
    struct Case {
        const char* dir;
        const char* remote;
    } cases[] = {
        {"/export/home", "\\\\h\\/export/home"},
        {"D:\\DATA", "\\\\h\\D:/DATA"},
        {"d:\\a\\b\\c", "\\\\h\\d:/a/b/c"},
        {"D:", "\\\\h\\D:"},
        {"D:DATA\\x", "\\\\h\\D:DATA\\x"},  // no '\' after the colon: not a DOS path
        {"1:\\x", "\\\\h\\1:\\x"},          // no letter
        {"/a\\b", "\\\\h\\/a\\b"},
        {"", "\\\\h\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExportRemoteName("h", c.dir), c.remote) << c.dir;
    // The printer's name gets a slash in front, so laser on nfs1 becomes \\nfs1\/laser.
    EXPECT_EQ(PrinterRemoteName("nfs1", "laser"), "\\\\nfs1\\/laser");
}

// Bit 1 stands for disks and bit 2 for printers, and other bits are dropped: 7 gives 3.
// RESOURCETYPE_ANY is 0 yet gives 3, whereas 4 gives 0, so a mask of 0 means no known kind was
// asked for, not any kind.
TEST(EnumNames, TypeIsABitMaskAndAnyListsBoth) {
    EXPECT_EQ(EnumTypeMask(RESOURCETYPE_ANY), 3u);
    EXPECT_EQ(EnumTypeMask(1), 1u);
    EXPECT_EQ(EnumTypeMask(2), 2u);
    EXPECT_EQ(EnumTypeMask(3), 3u);
    EXPECT_EQ(EnumTypeMask(4), 0u);
    EXPECT_EQ(EnumTypeMask(7), 3u);
}

}  // namespace
