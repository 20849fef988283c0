// Fuzz target of the RPC client's reply checks and result decoders: the
// input is one reply message as a server sends it (RFC 5531 9). A reply
// either passes the checks, with its results inside the bytes received, or
// fails with one of the client's status numbers; results that pass reach
// every decoder of the library (port mapper GETPORT, pcnfsd AUTH versions
// 1 and 2), which must stay inside them and answer with their documented
// results only.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "rpc_client.h"
#include "rpc_internal.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> reply(data, size);
    RPC_CALL call;
    size_t offset = 0;
    const int rc = rpc_check_reply(call, reply, &offset);
    if (rc == ST_VERSION_MISMATCH) {
        check(call.status == ST_NOT_ACCEPTED);
        return 0;
    }
    if (rc != 0) {
        check(rc == -1 && (call.status == ST_NOT_ACCEPTED || call.status == ST_CRED_REJECTED));
        return 0;
    }
    check(call.status == 0 && call.results == data + offset && offset + call.results_len == size);
    const std::span<const uint8_t> results(call.results, call.results_len);

    uint16_t port = 0;
    const uint16_t pmap = pmap_read_port(results, port);
    check(pmap == 0 ? port != 0 : pmap == ST_NOT_ACCEPTED || pmap == ST_NOT_REGISTERED);

    for (int version : {1, 2}) {
        PcnfsdIdentity id;
        id.ngroups = 99;  // left alone unless the decoder succeeds
        uint16_t status = 0;
        const int auth = pcnfsd_read_auth(results, version, id, status);
        if (auth == 0) {
            check(id.ngroups <= net_limits::kGroupsMax && (version == 2 || id.ngroups == 0));
        } else {
            check(id.ngroups == 99);
            check(auth == ST_LOGIN_FAILED || (auth == -1 && status == ST_NOT_ACCEPTED));
        }
    }
    return 0;
}
