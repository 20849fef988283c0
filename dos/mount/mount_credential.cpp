// The machine names and the primary group of a mount's AUTH_UNIX
// credential (RFC 5531 14).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "mount_config.h"
#include "mount_drive.h"
#include "msg_catalogue.h"

namespace {

constexpr size_t kMachineNameMax = 64;
char g_primary[kMachineNameMax + 1];
char g_alternative[kMachineNameMax + 1];

}  // namespace

const char* machine_name_primary() { return g_primary; }
const char* machine_name_alternative() { return g_alternative; }

int set_machine_names() {
    // Both names are cleared first, so a failed call leaves no name from an earlier mount behind.
    g_primary[0] = g_alternative[0] = '\0';
    char name[256];
    if (!section_value("general", "host-name", name, sizeof name)) {
        msg_print(301);
        std::printf("%s", "host-name");
        msg_print(302);
        return -1;
    }
    if (name[0] == '\0') msg_print(322);
    // The length is tested before the copy, because copy_cut would shorten the name silently and
    // the server would see a different machine.
    if (std::strlen(name) > kMachineNameMax) {
        msg_print(217);
        std::printf("%s", name);
        msg_print(218);
        msg_print(219);
        return -1;
    }
    copy_cut(g_primary, sizeof g_primary, name);
    char domain[256];
    if (section_value("general", "domain", domain, sizeof domain) && domain[0]) {
        std::string alt = std::string(name) + "." + domain;
        if (alt.size() > kMachineNameMax) {
            // An overlong full name is only reported. The alternative stays empty, and mount_path
            // then has no second name to try.
            msg_print(220);
            std::printf("%s", alt.c_str());
            msg_print(221);
            msg_print(222);
        } else {
            copy_cut(g_alternative, sizeof g_alternative, alt.c_str());
        }
    }
    return 0;
}

int update_gid_list(sk::MNT_ENTRY& e, uint32_t gid) {
    // The stored length is capped at the array size so that the bounds below hold for any value in
    // the entry.
    const size_t len = std::min<size_t>(e.mnt_cred_len.get(), sk::MNT_CRED_SIZE);
    const size_t at = e.mnt_uid_offset.get();
    // uid, gid, group count, then the groups, each a network-order word.
    if (at + 12 <= len) {
        uint8_t* cred = e.mnt_cred;
        const uint32_t count = sk::get_be32(cred + at + 8);
        for (uint32_t i = 0; i < count && at + 12 + 4 * (i + 1) <= len; ++i) {
            uint8_t* g = cred + at + 12 + 4 * i;
            if (sk::get_be32(g) == gid) {
                // Swaps the wanted group with the primary one, so the list keeps its length and
                // loses no group. With gid 100 and groups 10 and 20, asking for 20 leaves gid 20
                // and groups 10 and 100.
                sk::put_be32(g, sk::get_be32(cred + at + 4));
                sk::put_be32(cred + at + 4, gid);
                return 0;
            }
        }
    }
    msg_print(801);
    return -1;
}
