#include "browse.h"

#include "np_ordinals.h"
#include "np_records.h"

#include <cstring>

namespace router {

namespace {

using OpenEnum = DWORD (*)(DWORD, DWORD, DWORD, NETRESOURCEA*, HANDLE*);
using EnumResource = DWORD (*)(HANDLE, LPDWORD, LPVOID, DWORD, LPDWORD);
using CloseEnum = DWORD (*)(HANDLE);

void assign(std::string& to, const char* s) {
    if (s) to.assign(s);
}

// Reads the records the provider put at the front of the buffer; their
// strings point into the same buffer.
void take(const std::vector<char>& buf, DWORD count, std::vector<BrowseItem>& items) {
    const size_t fit = buf.size() / sizeof(NETRESOURCEA);
    if (count > fit) count = static_cast<DWORD>(fit);
    for (DWORD i = 0; i < count; ++i) {
        NETRESOURCEA r;
        std::memcpy(&r, buf.data() + i * sizeof r, sizeof r);
        BrowseItem& b = items.emplace_back();
        b.scope = r.dwScope;
        b.type = r.dwType;
        b.display_type = r.dwDisplayType;
        b.usage = r.dwUsage;
        assign(b.local_name, r.lpLocalName);
        assign(b.remote_name, r.lpRemoteName);
        assign(b.comment, r.lpComment);
        assign(b.provider, r.lpProvider);
    }
}

}  // namespace

DWORD browse(const Provider& provider, DWORD scope, DWORD type, DWORD usage, const char* remote,
             std::vector<BrowseItem>& items) {
    auto open = reinterpret_cast<OpenEnum>(provider_entry(provider, kNPOpenEnum));
    auto next = reinterpret_cast<EnumResource>(provider_entry(provider, kNPEnumResource));
    auto close = reinterpret_cast<CloseEnum>(provider_entry(provider, kNPCloseEnum));
    if (!open || !next || !close) return WN_NOT_SUPPORTED;

    // The provider may change the name it is given: it gets a copy.
    std::string name = remote ? remote : "";
    NETRESOURCEA r{};
    r.dwScope = scope;
    r.dwType = type;
    r.dwUsage = usage;
    r.lpRemoteName = name.data();
    HANDLE handle = 0;
    DWORD st = open(scope, type, usage, remote ? &r : nullptr, &handle);
    if (st != WN_SUCCESS) return st;

    std::vector<char> buf(kBrowseBufferSize);
    for (;;) {
        DWORD count = 0xFFFFFFFFu, free_bytes = 0;
        st = next(handle, &count, buf.data(), static_cast<DWORD>(buf.size()), &free_bytes);
        if (st == WN_SUCCESS) {
            // A provider that hands out nothing and says so with success
            // would be asked for ever: its list counts as ended.
            if (count == 0) {
                st = WN_NO_MORE_ENTRIES;
                break;
            }
            take(buf, count, items);
            continue;
        }
        if (st == WN_MORE_DATA && free_bytes > buf.size() && free_bytes <= kBrowseBufferMax) {
            buf.resize(free_bytes);
            continue;
        }
        break;
    }
    close(handle);
    return st == WN_NO_MORE_ENTRIES ? WN_SUCCESS : st;
}

}  // namespace router
