/*
 * Fills an EnumList with connections, the container, the known servers, or a host's exports and
 * printers, passing every entry to AddEnumItem. When that call returns false the builders stop
 * adding, but first free what a remote call handed them. Trouble with the host or the registry
 * value just leaves fewer items, while SK_INFO or the server buffer failing sets the list's status
 * here. EnumExports ties the two remote helpers together, exports before printers.
 */
#include "enum_resources.h"

#include "connections.h"
#include "driver_client.h"
#include "inet_address.h"
#include "mount_export_client.h"
#include "np_records.h"
#include "pcnfsd_client.h"
#include "registry_settings.h"
#include "server_list.h"

#include <cstring>
#include <memory>
#include <new>

namespace sknp32 {

namespace {

// PR_LIST asks as nobody: uid and gid -2, no groups.
constexpr uint32_t kNobody = 0xFFFFFFFEu;

// A time-out of 0 in the provider state stands for the built-in default.
unsigned rpc_timeout() {
    const DWORD t = provider_state().rpc_timeout;
    return t ? static_cast<unsigned>(t) : static_cast<unsigned>(kRpcTimeoutSeconds);
}

// The local name of a connection: X: for a drive, LPTn for a port, empty
// for a UNC connection.
std::string local_name_of(const sk::MNT_ENTRY& e) {
    // Devices count from 0: a drive with mnt_device 5 gives F:, a printer with 0 gives LPT1.
    if (!(e.mnt_kind & sk::MNTK_LOCAL_DEVICE)) return {};
    if (e.mnt_kind & sk::MNTK_PRINTER) return "LPT" + std::to_string(e.mnt_device + 1);
    return std::string(1, static_cast<char>('A' + e.mnt_device)) + ":";
}

// False only when an item was refused. A host without an address or an answer gives true, so
// EnumExports still asks it for printers.
bool export_items(EnumList& list, const char* host) {
    const uint32_t address = get_inet_address(host);
    if (address == 0) return true;
    mountproto::exportnode* exports = nullptr;
    if (!MountExportList(address, rpc_timeout(), exports)) return true;
    bool ok = true;
    std::string remote;
    // A refused item ends the loop through `ok` instead of a return, so the exports are still
    // freed below.
    for (const mountproto::exportnode* e = exports; e && ok; e = e->ex_next) {
        ExportRemoteName(host, e->ex_dir ? e->ex_dir : "", remote);
        ok = AddEnumItem(list, {RESOURCE_GLOBALNET, RESOURCETYPE_DISK, RESOURCEDISPLAYTYPE_SHARE,
                                RESOURCEUSAGE_CONNECTABLE, "", remote});
    }
    FreeExportList(exports);
    return ok;
}

void printer_items(EnumList& list, const char* host) {
    pcnfsd::v2_pr_list_results results{};
    if (pcnfsd::pcnfsd2_pr_list(host, kNobody, kNobody, {}, rpc_timeout(), results) != RPC_SUCCESS) return;
    for (const pcnfsd::pr_list_item* p = results.printers; p; p = p->pr_next) {
        const std::string remote = PrinterRemoteName(host, p->pn ? p->pn : "");
        if (!AddEnumItem(list, {RESOURCE_GLOBALNET, RESOURCETYPE_PRINT, RESOURCEDISPLAYTYPE_SHARE,
                                RESOURCEUSAGE_CONNECTABLE, "", remote}))
            break;
    }
    // Frees what decoding hung on `results`, with the same XDR routine; the loop above breaks
    // instead of returning to get here.
    xdr_free(reinterpret_cast<xdrproc_t>(pcnfsd::xdr_v2_pr_list_results), reinterpret_cast<char*>(&results));
}

}  // namespace

DWORD EnumTypeMask(DWORD type) {
    // RESOURCETYPE_ANY is 0, so the mask below would turn it into no kind at all.
    if (type == RESOURCETYPE_ANY) return RESOURCETYPE_DISK | RESOURCETYPE_PRINT;
    return type & (RESOURCETYPE_DISK | RESOURCETYPE_PRINT);
}

bool EnumConnections(EnumList& list, DWORD type) {
    sk::SK_INFO info{};
    if (sk::sk_get_sk_info(info) != 0) {
        list.status = WN_OUT_OF_MEMORY;
        return false;
    }
    const DWORD mask = EnumTypeMask(type);
    uint16_t kinds = 0;
    if (mask & RESOURCETYPE_DISK) kinds |= sk::SEL_DISK;
    if (mask & RESOURCETYPE_PRINT) kinds |= sk::SEL_PRINTER;
    const unsigned total = info.drive_entries.get() + info.printer_entries.get();
    // The index goes to the driver as one byte, so the cap of 256 keeps it from wrapping round to
    // entry 0 and listing it twice.
    for (unsigned i = 0; i < total && i < 256; ++i) {
        sk::MNT_ENTRY e{};
        // An entry that cannot be read or is not in use is passed over; later ones may still be
        // good.
        if (ReadMountEntry(static_cast<uint8_t>(i), kinds, e) != 0 || !(e.mnt_state & sk::MNT_IN_USE)) continue;
        const bool printer = e.mnt_kind & sk::MNTK_PRINTER;
        if (printer ? !(mask & RESOURCETYPE_PRINT) : !(mask & RESOURCETYPE_DISK)) continue;
        char remote[sizeof e.mnt_dir] = {};
        RouterRemoteName(e.mnt_dir, remote, sizeof remote);
        if (!AddEnumItem(list, {RESOURCE_CONNECTED, printer ? RESOURCETYPE_PRINT : RESOURCETYPE_DISK,
                                RESOURCEDISPLAYTYPE_SHARE, RESOURCEUSAGE_CONNECTABLE | RESOURCEUSAGE_CONTAINER,
                                local_name_of(e), remote}))
            return true;
    }
    return true;
}

void EnumDomain(EnumList& list) {
    (void)AddEnumItem(list, {RESOURCE_GLOBALNET, RESOURCETYPE_DISK, RESOURCEDISPLAYTYPE_DOMAIN,
                             RESOURCEUSAGE_CONTAINER, "", kDomainName});
}

void EnumServers(EnumList& list) {
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kServerListSize]());
    if (!buf) {
        list.status = WN_OUT_OF_MEMORY;
        return;
    }
    if (GetRegString(kSkerryConfigKey, kServersValue, buf.get(), kServerListSize) != 0) return;
    const std::string_view names(buf.get());
    size_t pos = 0;
    while (pos < names.size()) {
        size_t end = names.find(' ', pos);
        if (end == std::string_view::npos) end = names.size();
        // In "alpha beta  gamma" the search after beta starts on the second space and finds it at
        // once, so gamma is not listed.
        if (end == pos) break;  // an empty name ends the list
        if (!AddEnumItem(list, {RESOURCE_GLOBALNET, RESOURCETYPE_DISK, RESOURCEDISPLAYTYPE_SERVER,
                                RESOURCEUSAGE_CONTAINER, "", names.substr(pos, end - pos)}))
            return;
        pos = end + 1;
    }
}

void EnumExports(EnumList& list, DWORD type, const char* host) {
    const DWORD mask = EnumTypeMask(type);
    // Exports that ran out of memory skip the printers, which would need a call to the host for
    // items that cannot be kept.
    if ((mask & RESOURCETYPE_DISK) && !export_items(list, host)) return;
    if (mask & RESOURCETYPE_PRINT) printer_items(list, host);
}

}  // namespace sknp32
