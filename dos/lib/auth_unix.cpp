// The AUTH_UNIX credential of a DOS mount entry (RFC 5531 14).
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rpc_client.h"

int build_auth_unix(sk::MNT_ENTRY& entry, uint32_t uid, uint32_t gid, const char* machine_name) {
    const PcnfsdIdentity& id = pcnfsd_identity();
    // A string_view must not be built from a null pointer, so a missing name becomes an empty one.
    const std::string_view name(machine_name ? machine_name : "");
    // Cut first, then rounded up to a multiple of 4: 5 bytes count as 8.
    const size_t padded = (std::min(name.size(), sk::AUTH_MACHINE_NAME_MAX) + 3) & ~size_t{3};
    size_t count = std::min<size_t>(id.ngroups, net_limits::kGroupsMax);
    if (36 + padded + 4 * count > sk::MNT_CRED_SIZE) {
        // Each group takes 4 bytes, so a padded name of 64 leaves (96 - 64) / 4 = 8 groups.
        count = (96 - padded) / 4;
        std::printf("Local hostname (%s)\nis too long to allow more than %u additional groups\n",
                    std::string(name).c_str(), static_cast<unsigned>(count));
    }
    sk::write_entry_credential(entry, DOS_CRED_STAMP, name, uid, gid,
                               std::span<const uint32_t>(id.groups, count));
    return 0;
}
