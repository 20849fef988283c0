// Fuzz target of the UDP client's reading of a reply: the input is one
// reply datagram as a server sends it (RFC 5531 9), decoded into results
// that hold a string and a counted array, as pcnfsd's do. A reply either
// succeeds with its results, or fails with its status and leaves nothing
// allocated in them (the sanitizer's leak check sees any that stays).
#include <rpc/rpc.h>

#include <cstdint>
#include <cstdlib>

#include "rpc_reply_decode.h"

namespace {

struct Results {
    char* name = nullptr;
    struct {
        u_int len = 0;
        int* val = nullptr;
    } ids;
};

bool_t xdr_results(XDR* x, Results* r) {
    return xdr_string(x, &r->name, 64) &&
           xdr_array(x, reinterpret_cast<char**>(&r->ids.val), &r->ids.len, 16, sizeof(int),
                     reinterpret_cast<xdrproc_t>(xdr_int));
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Results r;
    rpc_err error{};
    char verifier[MAX_AUTH_BYTES];
    AUTH* none = authnone_create();
    const clnt_stat status = ks_decode_reply(reinterpret_cast<const char*>(data), size,
                                             reinterpret_cast<xdrproc_t>(xdr_results), &r, none, verifier, error);
    check(error.re_status == status);
    if (status == RPC_SUCCESS) {
        check(r.name != nullptr && r.ids.len <= 16);
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_results), reinterpret_cast<char*>(&r));
    } else {
        check(r.name == nullptr && r.ids.val == nullptr);
    }
    return 0;
}
