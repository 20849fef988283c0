/*
 * Tests CPtrList through its public methods: order at both ends, changes at positions, searches,
 * node reuse and the joining of lists. Items are addresses inside one static array, compared as
 * pointers, and most checks copy the list into a vector to compare the whole order at once.
 */
#include "afx_ptr_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

int v[10];
void* p(int i) { return &v[i]; }

// Takes a const list, so it walks with the const GetNext, the form that returns the pointer by
// value.
std::vector<void*> items(const CPtrList& l) {
    std::vector<void*> out;
    for (POSITION pos = l.GetHeadPosition(); pos;) out.push_back(l.GetNext(pos));
    return out;
}

TEST(CPtrList, KeepsOrderAtBothEnds) {
    CPtrList l(10);
    l.AddTail(p(1));
    l.AddTail(p(2));
    l.AddHead(p(0));
    EXPECT_EQ(items(l), (std::vector<void*>{p(0), p(1), p(2)}));
    EXPECT_EQ(l.GetCount(), 3);
    EXPECT_EQ(l.RemoveHead(), p(0));
    EXPECT_EQ(l.RemoveTail(), p(2));
    EXPECT_EQ(l.GetHead(), p(1));
    EXPECT_EQ(l.RemoveTail(), p(1));
    EXPECT_TRUE(l.IsEmpty());
    // The empty list must give null here, not fail.
    EXPECT_EQ(l.RemoveHead(), nullptr);
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
}

TEST(CPtrList, RemovesAndInsertsAtPositions) {
    CPtrList l;
    POSITION one = l.AddTail(p(1));
    l.AddTail(p(3));
    l.InsertAfter(one, p(2));
    l.InsertBefore(one, p(0));
    EXPECT_EQ(items(l), (std::vector<void*>{p(0), p(1), p(2), p(3)}));
    // one still names its node after insertions on both sides of it.
    l.RemoveAt(one);
    EXPECT_EQ(items(l), (std::vector<void*>{p(0), p(2), p(3)}));
    l.RemoveAt(l.GetTailPosition());
    l.RemoveAt(l.GetHeadPosition());
    EXPECT_EQ(items(l), (std::vector<void*>{p(2)}));
    l.InsertBefore(nullptr, p(5));  // no position: at the head
    l.InsertAfter(nullptr, p(6));   // and at the tail
    EXPECT_EQ(items(l), (std::vector<void*>{p(5), p(2), p(6)}));
}

TEST(CPtrList, FindsByItemAndIndexAndWalksBack) {
    CPtrList l;
    // i % 3 stores 0, 1, 2, 0, 1, so p(1) is present twice, at indexes 1 and 4.
    for (int i = 0; i < 5; ++i) l.AddTail(p(i % 3));
    POSITION first = l.Find(p(1));
    ASSERT_NE(first, nullptr);
    POSITION second = l.Find(p(1), first);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The second match is the tail, so nothing is left to search.
    EXPECT_EQ(l.Find(p(1), second), nullptr);
    EXPECT_EQ(l.FindIndex(4), l.GetTailPosition());
    EXPECT_EQ(l.FindIndex(5), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);
    std::vector<void*> back;
    for (POSITION pos = l.GetTailPosition(); pos;) back.push_back(l.GetPrev(pos));
    EXPECT_EQ(back, (std::vector<void*>{p(1), p(0), p(2), p(1), p(0)}));
    l.SetAt(first, p(9));
    EXPECT_EQ(l.GetAt(first), p(9));
}

TEST(CPtrList, ReusesFreedNodesAcrossManyTurns) {
    // Seven items in blocks of two need four blocks in the first round; later rounds run on the
    // freed nodes.
    CPtrList l(2);
    for (int round = 0; round < 1000; ++round) {
        for (int i = 0; i < 7; ++i) l.AddTail(p(i));
        while (!l.IsEmpty()) l.RemoveHead();
    }
    EXPECT_EQ(l.GetCount(), 0);
    l.AddTail(p(1));
    l.RemoveAll();
    EXPECT_TRUE(l.IsEmpty());
}

TEST(CPtrList, AddsWholeListsInTheirOrder) {
    CPtrList a, b;
    a.AddTail(p(2));
    b.AddTail(p(0));
    b.AddTail(p(1));
    // b is added at both ends, which also shows that adding it leaves it unchanged.
    a.AddHead(&b);
    a.AddTail(&b);
    EXPECT_EQ(items(a), (std::vector<void*>{p(0), p(1), p(2), p(0), p(1)}));
}

}  // namespace
