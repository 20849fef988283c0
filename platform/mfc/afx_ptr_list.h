// CPtrList: the framework's doubly linked list of untyped pointers, walked
// by POSITION values. Nodes are taken from blocks of `block_size` nodes
// (the viewer asks for 10) and freed nodes are reused, so a list that grows
// and shrinks in turns does not allocate each time. A POSITION stays valid
// until its node is removed.
#pragma once

#include "win_types.h"

struct AfxPosition;
using POSITION = AfxPosition*;

class CPtrList {
public:
    explicit CPtrList(int block_size = 10);
    ~CPtrList();
    CPtrList(const CPtrList&) = delete;
    CPtrList& operator=(const CPtrList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    void*& GetHead();
    void* GetHead() const;
    void*& GetTail();
    void* GetTail() const;
    // Both fail (null) on an empty list.
    void* RemoveHead();
    void* RemoveTail();
    POSITION AddHead(void* item);
    POSITION AddTail(void* item);
    void AddHead(CPtrList* other);
    void AddTail(CPtrList* other);
    void RemoveAll();

    POSITION GetHeadPosition() const;
    POSITION GetTailPosition() const;
    // The item at `pos`, then `pos` moves on (null after the last).
    void*& GetNext(POSITION& pos);
    void* GetNext(POSITION& pos) const;
    void*& GetPrev(POSITION& pos);
    void* GetPrev(POSITION& pos) const;
    void*& GetAt(POSITION pos);
    void* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, void* item);
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, void* item);
    POSITION InsertAfter(POSITION pos, void* item);

    // The first node holding `item` after `start` (from the head when null).
    POSITION Find(void* item, POSITION start = nullptr) const;
    // The node at index `index` from 0; null past the end.
    POSITION FindIndex(int index) const;

private:
    struct Node;
    Node* new_node(Node* prev, Node* next);
    void free_node(Node* node);

    Node* m_pNodeHead = nullptr;
    Node* m_pNodeTail = nullptr;
    int m_nCount = 0;
    Node* m_pNodeFree = nullptr;
    struct Block;
    Block* m_pBlocks = nullptr;
    int m_nBlockSize;
};
