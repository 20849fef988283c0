// Fuzz target: any bytes as the machine's hosts or services file. Look-ups
// never fail on them, and whatever they find holds only what the file said.
#include "names_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* name : {"localhost", "news", "nntp", ""}) {
        if (auto e = winsock::find_host_by_name(text, name)) {
            if (e->addresses.empty() || e->addresses.size() > winsock::kMaxHostAddresses) std::abort();
            if (e->name.empty() || e->name.size() > winsock::kMaxNameLength) std::abort();
            if (e->aliases.size() > winsock::kMaxAliases) std::abort();
            if (!winsock::find_host_by_address(text, e->addresses.front())) std::abort();
        }
        if (auto s = winsock::find_service(text, name, "tcp")) {
            if (s->protocol.size() > winsock::kMaxNameLength || s->aliases.size() > winsock::kMaxAliases) std::abort();
        }
        (void)winsock::find_service(text, name, "");
    }
    (void)winsock::find_host_by_address(text, 0x0100007F);
    return 0;
}
