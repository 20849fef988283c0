// The enumeration lists behind NPOpenEnum's handles: a list of items made
// when the enumeration opens and handed out, head first, by NPEnumResource
// into the router's buffer. Every open list of the process is chained in
// the provider state (newest first); a handle is good only while its list
// is in that chain. The callers hold the enumeration semaphore around every
// function here that touches the chain or a chained list.
#pragma once

#include "provider_state.h"
#include "win_types.h"

#include <cstddef>
#include <string_view>

namespace sknp32 {

inline constexpr const char* kEnumProvider = "Skerryvane";

// One network resource record's values. One allocation holds the item and
// its four strings, so that an item is made or lost whole.
struct EnumItem {
    EnumItem* next = nullptr;
    DWORD scope = 0;
    DWORD type = 0;
    DWORD display_type = 0;
    DWORD usage = 0;
    char* local_name = nullptr;
    char* remote_name = nullptr;
    char* comment = nullptr;
    char* provider = nullptr;
    size_t strings_size = 0;  // the four strings with their NULs
};

struct EnumList {
    EnumList* next = nullptr;  // in the process's chain
    HANDLE handle = 0;
    EnumItem* head = nullptr;  // the newest item first
    // 259 (no more entries) when built whole, 8 when memory ran out on the
    // way: what NPEnumResource answers once the items are gone.
    DWORD status = 259;
};

// What a list item asks of the caller: the values; the comment is always
// empty and the provider always "Skerryvane".
struct ItemValues {
    DWORD scope;
    DWORD type;
    DWORD display_type;
    DWORD usage;
    std::string_view local_name;
    std::string_view remote_name;
};

// A new empty list, not yet chained; null when memory runs out.
EnumList* NewEnumList();
// Puts a new item at the head of the list. False when memory runs out;
// then the list's status becomes 8 and the list is left as it was.
bool AddEnumItem(EnumList& list, const ItemValues& values);
// Frees the list and every item it still holds (the list must not be
// chained).
void FreeEnumList(EnumList* list);

// The chain: a chained list gets a handle that no other list of the
// process had; Unchain removes it again (null for an unknown handle).
void ChainEnumList(ProviderState& state, EnumList* list);
EnumList* FindEnumList(const ProviderState& state, HANDLE handle);
EnumList* UnchainEnumList(ProviderState& state, HANDLE handle);
// Frees every chained list: the provider's shutdown, after which no handle
// is good.
void FreeEnumLists(ProviderState& state);

// The bytes an item needs in the router's buffer: the record and its
// strings.
size_t EnumItemSize(const EnumItem& item);

// NPEnumResource's copy: items go from the head of the list into `buffer`
// while fewer than `count` are copied (0xFFFFFFFF: as many as fit) and the
// next one fits, each record (a NETRESOURCEA) at the low end of the free
// space, its strings at the high end, filled downwards; a copied item leaves
// the list. `count` becomes the number copied. When none was copied,
// `free_bytes` becomes the size the next item needs and the result is 234;
// else 0 with the bytes left free. A list without items answers its status.
DWORD CopyEnumItems(EnumList& list, DWORD& count, void* buffer, DWORD size, DWORD& free_bytes);

}  // namespace sknp32
