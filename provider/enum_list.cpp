/*
 * Builds enumeration lists, keeps them in a chain under handles, and drains them into a caller's
 * buffer. A list is made empty, filled by AddEnumItem, then chained, which gives it its handle.
 * CopyEnumItems frees each item it has copied, so repeated calls continue where the last one
 * stopped. To end a list early, unchain it first and free it afterwards, or the chain would point
 * at freed memory.
 */
#include "enum_list.h"

#include "np_records.h"

#include <cstring>
#include <new>

namespace sknp32 {

namespace {

// Handles count up across the life of the process, so that a handle closed
// long ago never names a list opened since.
HANDLE g_last_handle = 0;

// The view need not end in a NUL, so one is added here. `at` moves past it, ready for the next
// string.
char* put_string(char*& at, std::string_view s) {
    char* start = at;
    std::memcpy(at, s.data(), s.size());
    at[s.size()] = '\0';
    at += s.size() + 1;
    return start;
}

// Writes s just below `high`, which moves down past it.
char* put_string_below(char*& high, const char* s) {
    const size_t n = std::strlen(s) + 1;
    high -= n;
    std::memcpy(high, s, n);
    return high;
}

}  // namespace

EnumList* NewEnumList() { return new (std::nothrow) EnumList(); }

bool AddEnumItem(EnumList& list, const ItemValues& v) {
    const std::string_view comment = "";
    const std::string_view provider = kEnumProvider;
    // The 4 is one NUL per string. Local name LPT1 and a remote name of 7 characters give 4 + 7 +
    // 0 + 10 + 4 = 25 bytes.
    const size_t strings =
        v.local_name.size() + v.remote_name.size() + comment.size() + provider.size() + 4;
    void* block = ::operator new(sizeof(EnumItem) + strings, std::nothrow);
    if (!block) {
        list.status = WN_OUT_OF_MEMORY;
        return false;
    }
    auto* item = new (block) EnumItem();
    item->scope = v.scope;
    item->type = v.type;
    item->display_type = v.display_type;
    item->usage = v.usage;
    char* at = static_cast<char*>(block) + sizeof(EnumItem);
    item->local_name = put_string(at, v.local_name);
    item->remote_name = put_string(at, v.remote_name);
    item->comment = put_string(at, comment);
    item->provider = put_string(at, provider);
    item->strings_size = strings;
    // Linking happens last, so a failed allocation above never leaves a partial item in the list.
    item->next = list.head;
    list.head = item;
    return true;
}

namespace {

// The item was built by placement new in a raw block, so it is destroyed by hand and the block
// released the same way. Its strings lie in that block and go with it.
void free_item(EnumItem* item) {
    item->~EnumItem();
    ::operator delete(item);
}

}  // namespace

void FreeEnumList(EnumList* list) {
    if (!list) return;
    while (EnumItem* item = list->head) {
        list->head = item->next;
        free_item(item);
    }
    delete list;
}

void ChainEnumList(ProviderState& state, EnumList* list) {
    // After the counter wraps, 0 (which means no handle) and numbers still in the chain are
    // skipped.
    do {
        ++g_last_handle;
    } while (g_last_handle == 0 || FindEnumList(state, g_last_handle));
    list->handle = g_last_handle;
    list->next = state.enum_head;
    state.enum_head = list;
    ++state.enum_count;
}

EnumList* FindEnumList(const ProviderState& state, HANDLE handle) {
    if (handle == 0) return nullptr;
    for (EnumList* l = state.enum_head; l; l = l->next)
        if (l->handle == handle) return l;
    return nullptr;
}

EnumList* UnchainEnumList(ProviderState& state, HANDLE handle) {
    if (handle == 0) return nullptr;
    // `link` is the address of the pointer that leads to the current list, so the first list and a
    // later one are unlinked by the same assignment.
    for (EnumList** link = &state.enum_head; *link; link = &(*link)->next) {
        EnumList* l = *link;
        if (l->handle != handle) continue;
        *link = l->next;
        l->next = nullptr;
        --state.enum_count;
        return l;
    }
    return nullptr;
}

void FreeEnumLists(ProviderState& state) {
    while (EnumList* l = state.enum_head) {
        state.enum_head = l->next;
        l->next = nullptr;
        FreeEnumList(l);
    }
    state.enum_count = 0;
}

size_t EnumItemSize(const EnumItem& item) { return sizeof(NETRESOURCEA) + item.strings_size; }

DWORD CopyEnumItems(EnumList& list, DWORD& count, void* buffer, DWORD size, DWORD& free_bytes) {
    // Returns before count and free_bytes are touched; both keep the caller's values.
    if (!list.head) return list.status;
    char* const base = static_cast<char*>(buffer);
    size_t low = 0;
    char* high = base ? base + size : nullptr;
    DWORD copied = 0;
    while (list.head && (count == 0xFFFFFFFFu || copied < count)) {
        EnumItem* item = list.head;
        const size_t need = EnumItemSize(*item);
        // The free room is the gap between low and high. Testing the whole need first means the
        // strings written below cannot run down into the records. With a 32-byte record, 25 string
        // bytes and a 512-byte buffer, low becomes 32, high 487, and 455 bytes stay free.
        if (!base || need > static_cast<size_t>(high - base) - low) break;
        NETRESOURCEA r{};
        r.dwScope = item->scope;
        r.dwType = item->type;
        r.dwDisplayType = item->display_type;
        r.dwUsage = item->usage;
        // The record must point at the copies in the caller's buffer, since the item's own strings
        // are freed a few lines on.
        r.lpLocalName = put_string_below(high, item->local_name);
        r.lpRemoteName = put_string_below(high, item->remote_name);
        r.lpComment = put_string_below(high, item->comment);
        r.lpProvider = put_string_below(high, item->provider);
        // The caller's buffer need not be aligned for the record.
        std::memcpy(base + low, &r, sizeof r);
        low += sizeof r;
        list.head = item->next;
        free_item(item);
        ++copied;
    }
    count = copied;
    if (copied == 0) {
        // The head is not null here: the list had an item on entry and none was removed. A count
        // of 0, no buffer and too little room all end here.
        free_bytes = static_cast<DWORD>(EnumItemSize(*list.head));
        return WN_MORE_DATA;
    }
    free_bytes = static_cast<DWORD>(static_cast<size_t>(high - base) - low);
    return WN_SUCCESS;
}

}  // namespace sknp32
