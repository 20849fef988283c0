// Browsing a provider as Windows' own network browsing does: open an
// enumeration, read it with a 16 KB buffer and as many records as fit,
// grow the buffer to the size a record asks for when none fits, until the
// provider says there are no more entries, and close it.
#pragma once

#include "provider.h"
#include "win_types.h"

#include <string>
#include <vector>

namespace router {

inline constexpr DWORD kBrowseBufferSize = 16384;
// A record that asks for more than this is refused as more data (234):
// no name the router shows is that long.
inline constexpr DWORD kBrowseBufferMax = 1u << 20;

struct BrowseItem {
    DWORD scope = 0;
    DWORD type = 0;
    DWORD display_type = 0;
    DWORD usage = 0;
    std::string local_name, remote_name, comment, provider;
};

// NPOpenEnum with (scope, type, usage) and a resource record naming
// `remote` (none when null), then every record in the order the provider
// gives them. 0 when the enumeration ran to its end; else the provider's
// number (50 when it has no enumeration entries), with the records read
// before it in `items`.
DWORD browse(const Provider& provider, DWORD scope, DWORD type, DWORD usage, const char* remote,
             std::vector<BrowseItem>& items);

}  // namespace router
