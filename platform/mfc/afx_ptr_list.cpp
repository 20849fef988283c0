/*
 * Keeps a doubly linked list whose nodes are carved from heap blocks and recycled through a free
 * list. Additions and insertions take a node from new_node, which sets the node's own links and
 * leaves the neighbours and the head and tail to its caller; removals unlink first and then hand
 * the node to free_node. A POSITION is the node's address in another type, with null for no node.
 * Blocks go back to the heap in the destructor alone, and the items pointed to are not deleted
 * here.
 */
#include "afx_ptr_list.h"

#include <cstddef>
#include <new>

struct CPtrList::Node {
    // Does double duty: the next item while the node is in the list, the next spare node while it
    // is on the free list.
    Node* next;
    Node* prev;
    void* data;
};

// Header of one allocation, used to chain the blocks so that the destructor can find them.
struct CPtrList::Block {
    Block* next;
    // `m_nBlockSize` nodes follow.
};

namespace {
POSITION pos_of(void* node) { return reinterpret_cast<POSITION>(node); }
}  // namespace

// A size of zero or less becomes 10, so that new_node gets at least one node from a fresh block.
CPtrList::CPtrList(int block_size) : m_nBlockSize(block_size > 0 ? block_size : 10) {}

CPtrList::~CPtrList() {
    RemoveAll();
    while (m_pBlocks) {
        Block* b = m_pBlocks;
        // The link is read before the block that holds it is released.
        m_pBlocks = b->next;
        ::operator delete(b);
    }
}

CPtrList::Node* CPtrList::new_node(Node* prev, Node* next) {
    if (!m_pNodeFree) {
        std::size_t bytes = sizeof(Block) + sizeof(Node) * static_cast<std::size_t>(m_nBlockSize);
        auto* b = static_cast<Block*>(::operator new(bytes));
        b->next = m_pBlocks;
        m_pBlocks = b;
        auto* nodes = reinterpret_cast<Node*>(b + 1);
        // Goes from the last node to the first so that nodes are handed out in address order: with
        // a block size of 2, nodes[1] is pushed, then nodes[0], and nodes[0] is taken first.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            nodes[i].next = m_pNodeFree;
            m_pNodeFree = &nodes[i];
        }
    }
    Node* n = m_pNodeFree;
    // Must come before n->next is set below, which overwrites the free-list link.
    m_pNodeFree = n->next;
    n->prev = prev;
    n->next = next;
    n->data = nullptr;
    ++m_nCount;
    return n;
}

// Expects a node already unlinked, or a whole list being dropped. The memory stays in its block
// for the next new_node.
void CPtrList::free_node(Node* node) {
    node->next = m_pNodeFree;
    m_pNodeFree = node;
    --m_nCount;
}

// The forms that return a reference need a non-empty list; the const ones return null instead.
void*& CPtrList::GetHead() { return m_pNodeHead->data; }
void* CPtrList::GetHead() const { return m_pNodeHead ? m_pNodeHead->data : nullptr; }
void*& CPtrList::GetTail() { return m_pNodeTail->data; }
void* CPtrList::GetTail() const { return m_pNodeTail ? m_pNodeTail->data : nullptr; }

void* CPtrList::RemoveHead() {
    if (!m_pNodeHead) return nullptr;
    // Read before RemoveAt, after which the node may be given out again.
    void* data = m_pNodeHead->data;
    RemoveAt(pos_of(m_pNodeHead));
    return data;
}

void* CPtrList::RemoveTail() {
    if (!m_pNodeTail) return nullptr;
    void* data = m_pNodeTail->data;
    RemoveAt(pos_of(m_pNodeTail));
    return data;
}

// On an empty list the new node becomes the tail as well.
POSITION CPtrList::AddHead(void* item) {
    Node* n = new_node(nullptr, m_pNodeHead);
    n->data = item;
    if (m_pNodeHead) m_pNodeHead->prev = n;
    else m_pNodeTail = n;
    m_pNodeHead = n;
    return pos_of(n);
}

POSITION CPtrList::AddTail(void* item) {
    Node* n = new_node(m_pNodeTail, nullptr);
    n->data = item;
    if (m_pNodeTail) m_pNodeTail->next = n;
    else m_pNodeHead = n;
    m_pNodeTail = n;
    return pos_of(n);
}

void CPtrList::AddHead(CPtrList* other) {
    // Walking from the tail keeps the other list's order at the head.
    for (POSITION p = other->GetTailPosition(); p;) AddHead(other->GetPrev(p));
}

// Copies the pointers into new nodes; the other list keeps its own.
void CPtrList::AddTail(CPtrList* other) {
    for (POSITION p = other->GetHeadPosition(); p;) AddTail(other->GetNext(p));
}

void CPtrList::RemoveAll() {
    for (Node* n = m_pNodeHead; n;) {
        // Saved first, because free_node reuses n->next for the free list.
        Node* next = n->next;
        free_node(n);
        n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
}

POSITION CPtrList::GetHeadPosition() const { return pos_of(m_pNodeHead); }
POSITION CPtrList::GetTailPosition() const { return pos_of(m_pNodeTail); }

void*& CPtrList::GetNext(POSITION& pos) {
    Node* n = reinterpret_cast<Node*>(pos);
    // pos moves on before the item is returned, so a loop may remove the node it has just read.
    // pos must not be null on entry.
    pos = pos_of(n->next);
    return n->data;
}
void* CPtrList::GetNext(POSITION& pos) const {
    Node* n = reinterpret_cast<Node*>(pos);
    pos = pos_of(n->next);
    return n->data;
}
void*& CPtrList::GetPrev(POSITION& pos) {
    Node* n = reinterpret_cast<Node*>(pos);
    pos = pos_of(n->prev);
    return n->data;
}
void* CPtrList::GetPrev(POSITION& pos) const {
    Node* n = reinterpret_cast<Node*>(pos);
    pos = pos_of(n->prev);
    return n->data;
}
void*& CPtrList::GetAt(POSITION pos) { return reinterpret_cast<Node*>(pos)->data; }
void* CPtrList::GetAt(POSITION pos) const { return reinterpret_cast<Node*>(pos)->data; }
void CPtrList::SetAt(POSITION pos, void* item) { reinterpret_cast<Node*>(pos)->data = item; }

void CPtrList::RemoveAt(POSITION pos) {
    Node* n = reinterpret_cast<Node*>(pos);
    if (!n) return;
    // A missing neighbour means the node is at that end, so the head or tail moves instead;
    // removing the sole node sets both to null.
    if (n->prev) n->prev->next = n->next;
    else m_pNodeHead = n->next;
    if (n->next) n->next->prev = n->prev;
    else m_pNodeTail = n->prev;
    free_node(n);
}

POSITION CPtrList::InsertBefore(POSITION pos, void* item) {
    Node* at = reinterpret_cast<Node*>(pos);
    if (!at) return AddHead(item);
    Node* n = new_node(at->prev, at);
    n->data = item;
    if (at->prev) at->prev->next = n;
    else m_pNodeHead = n;
    // Set last: the line above still needs the old at->prev to link the earlier neighbour.
    at->prev = n;
    return pos_of(n);
}

POSITION CPtrList::InsertAfter(POSITION pos, void* item) {
    Node* at = reinterpret_cast<Node*>(pos);
    if (!at) return AddTail(item);
    Node* n = new_node(at, at->next);
    n->data = item;
    if (at->next) at->next->prev = n;
    else m_pNodeTail = n;
    at->next = n;
    return pos_of(n);
}

POSITION CPtrList::Find(void* item, POSITION start) const {
    // Begins after start, so passing the last result back finds the next duplicate.
    Node* n = start ? reinterpret_cast<Node*>(start)->next : m_pNodeHead;
    for (; n; n = n->next)
        if (n->data == item) return pos_of(n);
    return nullptr;
}

POSITION CPtrList::FindIndex(int index) const {
    // With the index inside the count, the walk below cannot run off the end.
    if (index < 0 || index >= m_nCount) return nullptr;
    Node* n = m_pNodeHead;
    while (index-- > 0) n = n->next;
    return pos_of(n);
}
