/*
 * Turns a user name and password into a Unix identity by asking a pcnfsd server, then stores it in
 * a mount entry as a credential. The ids start as -2 and stay so when no real user is named.
 * Otherwise version 2 is asked first, and version 1 only after a failure that is neither
 * unreachable nor cancelled. Each failure returns before the credential is written into the entry.
 */
#include "authenticate_user.h"

#include "pcnfsd_client.h"
#include "winsock_startup.h"

#include <strings.h>

#include <vector>

namespace sknp32 {
namespace {

constexpr uint32_t kNobody = 0xFFFFFFFE;  // -2
constexpr unsigned kDefaultTimeout = 15;
constexpr int kHostNameMax = 255;

bool unreachable(clnt_stat st) {
    return st == RPC_TIMEDOUT || st == RPC_UNKNOWNHOST || st == RPC_PMAPFAILURE;
}

// libtirpc has no call that a user cancels; an interrupted call is the
// nearest it reports.
bool cancelled(clnt_stat st) { return st == RPC_INTR; }

}  // namespace

DWORD AuthenticateUser(const char* server, const char* user, const char* password, sk::MNT_ENTRY& entry) {
    char machine[kHostNameMax + 1] = {};
    if (winsock::gethostname(machine, sizeof machine) != 0) machine[0] = '\0';
    // Whole-number division: 14 gives 2 seconds, while 0 to 4 give 0 and so the 15-second default.
    const unsigned t = entry.mnt_timeout.get() / 5;
    const unsigned timeout = t ? t : kDefaultTimeout;

    uint32_t uid = kNobody, gid = kNobody;
    std::vector<uint32_t> groups;
    if (user && *user && strcasecmp(user, "nobody") != 0) {
        const char* pw = password ? password : "";
        char empty[] = "";
        pcnfsd::v2_auth_args a2{machine, const_cast<char*>(user), const_cast<char*>(pw), empty};
        pcnfsd::v2_auth_results r2{};
        const clnt_stat st2 = pcnfsd::pcnfsd_authenticate_2(server, timeout, a2, r2);
        if (st2 == RPC_SUCCESS) {
            const bool ok = r2.stat == pcnfsd::AUTH_RES_OK;
            if (ok) {
                uid = r2.uid;
                gid = r2.gid;
                // The group list is copied because xdr_free below releases the decoded reply,
                // which has to happen for a refusal too.
                groups.assign(r2.gids.gids_val, r2.gids.gids_val + r2.gids.gids_len);
            }
            xdr_free(reinterpret_cast<xdrproc_t>(pcnfsd::xdr_v2_auth_results), reinterpret_cast<char*>(&r2));
            if (!ok) return kAuthNotAuthenticated;
        } else if (unreachable(st2)) {
            return kAuthBadNetName;
        } else if (cancelled(st2)) {
            return kAuthCancelled;
        } else {
            // Reached for example when the version 2 reply cannot be decoded. Nothing is taken
            // from version 1 for the groups, so the list stays empty.
            pcnfsd::auth_args a1{const_cast<char*>(user), const_cast<char*>(pw)};
            pcnfsd::auth_results r1{};
            const clnt_stat st1 = pcnfsd::pcnfsd_authenticate_1(server, timeout, a1, r1);
            if (cancelled(st1)) return kAuthCancelled;
            if (st1 != RPC_SUCCESS) return kAuthBadNetName;
            if (r1.stat != pcnfsd::AUTH_RES_OK) return kAuthNotAuthenticated;
            uid = r1.uid;
            gid = r1.gid;
        }
    }
    // write_entry_credential puts the ids into the credential in network
    // order (RFC 5531 section 14).
    sk::write_entry_credential(entry, sk::PROVIDER_CRED_STAMP, machine, uid, gid, groups);
    return 0;
}

}  // namespace sknp32
