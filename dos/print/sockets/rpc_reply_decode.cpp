#include "rpc_reply_decode.h"

clnt_stat ks_decode_reply(const char* data, size_t length, xdrproc_t xresults, void* results, AUTH* auth,
                          char* verifier, rpc_err& error) {
    XDR x;
    // Decoding only reads the bytes.
    xdrmem_create(&x, const_cast<char*>(data), static_cast<u_int>(length), XDR_DECODE);
    rpc_msg reply{};
    reply.acpted_rply.ar_verf = _null_auth;
    reply.acpted_rply.ar_verf.oa_base = verifier;
    reply.acpted_rply.ar_results.where = static_cast<caddr_t>(results);
    reply.acpted_rply.ar_results.proc = xresults;
    error = rpc_err{};
    if (xdr_replymsg(&x, &reply)) {
        _seterr_reply(&reply, &error);
        if (error.re_status == RPC_SUCCESS && !AUTH_VALIDATE(auth, &reply.acpted_rply.ar_verf)) {
            error.re_status = RPC_AUTHERROR;
            error.re_why = AUTH_INVALIDRESP;
            xdr_free(xresults, static_cast<char*>(results));
        }
        // Results of a call the server did not carry out were never decoded.
    } else {
        error.re_status = RPC_CANTDECODERES;
        // What the results had decoded before the reply broke off.
        xdr_free(xresults, static_cast<char*>(results));
    }
    XDR_DESTROY(&x);
    return error.re_status;
}
