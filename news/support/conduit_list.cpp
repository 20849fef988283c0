/*
 * Keeps one linked list of connections for all tasks, and the heap blocks behind each record.
 * new_connection makes a record outside the list; list_add gives it a handle and puts it at the
 * head, and find_connection answers it only once the connect has set open. A listed record must be
 * unlinked before free_connection gets it, since nothing there does so.
 */
#include "conduit_record.h"

#include "local_memory.h"
#include "task.h"

#include <new>

namespace conduit {
namespace {

HINSTANCE g_instance = 0;
Connection* g_head = nullptr;
// Handles are numbered, never addresses, and a closed one is not given out
// again soon, so that a stale handle finds nothing instead of another
// caller's connection.
Handle g_next_handle = 0x00010001;

Handle fresh_handle() {
    for (;;) {
        Handle h = g_next_handle++;
        // When the counter comes round to 0 that value is passed over, because 0 stands for no
        // connection.
        if (h == 0) continue;
        bool used = false;
        for (Connection* c = g_head; c; c = c->next) used = used || c->handle == h;
        if (!used) return h;
    }
}

// A fixed block of the library's heap, and its address; null when none.
void* fixed_block(UINT bytes, UINT flags, HLOCAL& block) {
    block = LocalAlloc(LMEM_FIXED | flags, bytes);
    return block ? LocalLock(block) : nullptr;
}

void free_block(HLOCAL block) {
    if (!block) return;
    LocalUnlock(block);
    LocalFree(block);
}

}  // namespace

HINSTANCE library_instance() { return g_instance; }
void set_library_instance(HINSTANCE instance) { g_instance = instance; }

Connection* new_connection() {
    HLOCAL block = 0;
    void* place = fixed_block(sizeof(Connection), LMEM_ZEROINIT, block);
    if (!place) return nullptr;
    Connection* c = new (place) Connection{};
    c->record_block = block;
    c->socket = winsock16::INVALID_SOCKET;
    c->task = GetCurrentTask();
    // Either buffer may come back null; the record is handed out all the same, and connect_listed
    // checks both before anything uses them.
    c->received.bytes = static_cast<char*>(fixed_block(kBufferSize, 0, c->received_block));
    c->to_send.bytes = static_cast<char*>(fixed_block(kBufferSize, 0, c->send_block));
    return c;
}

void free_connection(Connection* c) {
    free_block(c->received_block);
    free_block(c->send_block);
    // The block's handle lives inside the record, so it is copied out before the record ends.
    HLOCAL block = c->record_block;
    c->~Connection();
    free_block(block);
}

void list_add(Connection* c) {
    c->handle = fresh_handle();
    c->next = g_head;
    g_head = c;
}

void list_remove(Connection* c) {
    // p points at the link that leads to the record, so the head and a later record are unlinked
    // the same way.
    for (Connection** p = &g_head; *p; p = &(*p)->next) {
        if (*p != c) continue;
        *p = c->next;
        c->next = nullptr;
        return;
    }
}

Connection* find_connection(Handle handle) {
    if (!handle) return nullptr;
    for (Connection* c = g_head; c; c = c->next) {
        if (c->handle != handle) continue;
#if CONDUIT_ASYNC
        if (c->closing) return nullptr;
#endif
        return c->open ? c : nullptr;
    }
    return nullptr;
}

Connection* find_by_socket(winsock16::SOCKET socket) {
    if (socket == winsock16::INVALID_SOCKET) return nullptr;
    for (Connection* c = g_head; c; c = c->next)
        if (c->socket == socket) return c;
    return nullptr;
}

unsigned task_connections(HTASK task) {
    unsigned n = 0;
    // Records still connecting count too, so a failed connect must be unlinked before its task can
    // reach 0.
    for (Connection* c = g_head; c; c = c->next)
        if (c->task == task) ++n;
    return n;
}

void free_all_connections() {
    while (Connection* c = g_head) {
        g_head = c->next;
        free_connection(c);
    }
}

}  // namespace conduit
