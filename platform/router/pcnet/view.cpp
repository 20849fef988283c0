/*
 * Turns enumerations of a provider into printed lists. One function walks two levels, the top
 * containers and then what each of them holds; the other lists the resources of a single host.
 * Items that came back are printed even when their enumeration ended in an error, and the error is
 * then returned.
 */
#include "view.h"

#include "browse.h"
#include "np_records.h"

#include <vector>

namespace pcnet {

namespace {

const char* type_name(DWORD type) {
    switch (type) {
        case RESOURCETYPE_DISK: return "Disk";
        case RESOURCETYPE_PRINT: return "Print";
        default: return "Other";
    }
}

}  // namespace

DWORD view_servers(const router::Provider& provider, std::FILE* out) {
    std::vector<router::BrowseItem> top;
    DWORD st = router::browse(provider, RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEUSAGE_CONTAINER, nullptr, top);
    for (const auto& container : top) {
        if (!(container.usage & RESOURCEUSAGE_CONTAINER)) continue;
        std::vector<router::BrowseItem> servers;
        const DWORD s = router::browse(provider, RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEUSAGE_CONTAINER,
                                       container.remote_name.c_str(), servers);
        std::fprintf(out, "%s:\n", container.remote_name.c_str());
        for (const auto& server : servers) std::fprintf(out, "  \\\\%s\n", server.remote_name.c_str());
        if (servers.empty() && s == WN_SUCCESS) std::fprintf(out, "  (none)\n");
        // Keeps the first failure while the loop goes on: if the second of three containers fails,
        // the third is still listed and the second's number is returned.
        if (st == WN_SUCCESS) st = s;
    }
    return st;
}

DWORD view_host(const router::Provider& provider, const std::string& host, std::FILE* out) {
    std::vector<router::BrowseItem> items;
    const DWORD st = router::browse(provider, RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, host.c_str(), items);
    if (st != WN_SUCCESS && items.empty()) return st;
    // With position 0, rfind can match only at the start, so this is a prefix test: HOST and
    // \\HOST both print as \\HOST.
    const std::string name = host.rfind("\\\\", 0) == 0 ? host : "\\\\" + host;
    std::fprintf(out, "Shared resources at %s:\n", name.c_str());
    for (const auto& i : items) std::fprintf(out, "  %-6s %s\n", type_name(i.type), i.remote_name.c_str());
    if (items.empty()) std::fprintf(out, "  (none)\n");
    return st;
}

}  // namespace pcnet
