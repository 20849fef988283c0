/*
 * Carries out the remote calls to pcnfsd. Apart from the two NULL stubs, each stub owns a static
 * record of its result type and hands it to call together with the procedure number and the
 * filters for arguments and result. call empties the record, sends the request with clnt_call and
 * returns the record or null. The caller never owns the returned pointer, and a second call of the
 * same stub overwrites what it points to, so an answer must be used up before then.
 */
#include "pcnfsd_stubs.h"

#include <cstring>

namespace pcn {

namespace {

// 25 seconds until set_call_timeout changes it; read at the time of each call, so a change counts
// from the next one on.
timeval g_timeout{25, 0};

// The template ties each filter to its record type, so a filter paired with the wrong record does
// not compile; the casts to the untyped RPC forms come only after that check.
template <class Args, class Res>
Res* call(CLIENT* clnt, rpcproc_t proc, bool_t (*xargs)(XDR*, Args*), Args* argp, bool_t (*xres)(XDR*, Res*),
          Res& res) {
    // Must come before the memset, which would wipe the only pointers to the previous answer's
    // memory. On the first call the static record is all zero, so there is nothing to free.
    xdr_free(as_xdrproc(xres), reinterpret_cast<char*>(&res));
    // Null pointers tell the XDR decoder to allocate; a stale one would be taken as a buffer to
    // write into.
    std::memset(&res, 0, sizeof res);
    // A reply that fails part-way may leave decoded pieces in res. The caller gets null, and the
    // next call of the stub frees them.
    if (clnt_call(clnt, proc, as_xdrproc(xargs), reinterpret_cast<char*>(argp), as_xdrproc(xres),
                  reinterpret_cast<char*>(&res), g_timeout) != RPC_SUCCESS)
        return nullptr;
    return &res;
}

// NULL has no record; the address of a static byte stands for its answer.
void* call_null(CLIENT* clnt) {
    // Static, so that its address is still valid after the return; the value is never read.
    static char answered;
    // Procedure 0 with empty filters both ways: success shows only that the server replied.
    if (clnt_call(clnt, 0, reinterpret_cast<xdrproc_t>(xdr_nothing), nullptr, reinterpret_cast<xdrproc_t>(xdr_nothing),
                  nullptr, g_timeout) != RPC_SUCCESS)
        return nullptr;
    return &answered;
}

}  // namespace

void set_call_timeout(long seconds) { g_timeout = timeval{seconds, 0}; }
timeval call_timeout() { return g_timeout; }

// The procedure number is the same in both versions, so the program version set in clnt decides
// which one is asked.
void* pcnfsd_null_1(void*, CLIENT* clnt) { return call_null(clnt); }

auth_results* pcnfsd_auth_1(auth_args* argp, CLIENT* clnt) {
    static auth_results res;
    return call(clnt, V1_AUTH, xdr_auth_args, argp, xdr_auth_results, res);
}

pr_init_results* pcnfsd_pr_init_1(pr_init_args* argp, CLIENT* clnt) {
    static pr_init_results res;
    return call(clnt, V1_PR_INIT, xdr_pr_init_args, argp, xdr_pr_init_results, res);
}

pr_start_results* pcnfsd_pr_start_1(pr_start_args* argp, CLIENT* clnt) {
    static pr_start_results res;
    return call(clnt, V1_PR_START, xdr_pr_start_args, argp, xdr_pr_start_results, res);
}

void* pcnfsd2_null_2(void*, CLIENT* clnt) { return call_null(clnt); }

v2_info_results* pcnfsd2_info_2(v2_info_args* argp, CLIENT* clnt) {
    static v2_info_results res;
    return call(clnt, V2_INFO, xdr_v2_info_args, argp, xdr_v2_info_results, res);
}

v2_pr_init_results* pcnfsd2_pr_init_2(v2_pr_init_args* argp, CLIENT* clnt) {
    static v2_pr_init_results res;
    return call(clnt, V2_PR_INIT, xdr_v2_pr_init_args, argp, xdr_v2_pr_init_results, res);
}

v2_pr_start_results* pcnfsd2_pr_start_2(v2_pr_start_args* argp, CLIENT* clnt) {
    static v2_pr_start_results res;
    return call(clnt, V2_PR_START, xdr_v2_pr_start_args, argp, xdr_v2_pr_start_results, res);
}

v2_pr_list_results* pcnfsd2_pr_list_2(void*, CLIENT* clnt) {
    static v2_pr_list_results res;
    // Sends no arguments. The declared char* parameter and the cast null pointer below let the
    // template deduce Args; a bare nullptr would not.
    bool_t (*none)(XDR*, char*) = [](XDR*, char*) -> bool_t { return TRUE; };
    return call(clnt, V2_PR_LIST, none, static_cast<char*>(nullptr), xdr_v2_pr_list_results, res);
}

v2_pr_queue_results* pcnfsd2_pr_queue_2(v2_pr_queue_args* argp, CLIENT* clnt) {
    static v2_pr_queue_results res;
    return call(clnt, V2_PR_QUEUE, xdr_v2_pr_queue_args, argp, xdr_v2_pr_queue_results, res);
}

v2_pr_status_results* pcnfsd2_pr_status_2(v2_pr_status_args* argp, CLIENT* clnt) {
    static v2_pr_status_results res;
    return call(clnt, V2_PR_STATUS, xdr_v2_pr_status_args, argp, xdr_v2_pr_status_results, res);
}

// Cancel, hold and release share a result type, but each keeps its own static record, so a call of
// one leaves the last answer of the others intact.
v2_pr_job_results* pcnfsd2_pr_cancel_2(v2_pr_job_args* argp, CLIENT* clnt) {
    static v2_pr_job_results res;
    return call(clnt, V2_PR_CANCEL, xdr_v2_pr_job_args, argp, xdr_v2_pr_job_results, res);
}

v2_pr_admin_results* pcnfsd2_pr_admin_2(v2_pr_admin_args* argp, CLIENT* clnt) {
    static v2_pr_admin_results res;
    return call(clnt, V2_PR_ADMIN, xdr_v2_pr_admin_args, argp, xdr_v2_pr_admin_results, res);
}

v2_pr_requeue_results* pcnfsd2_pr_requeue_2(v2_pr_requeue_args* argp, CLIENT* clnt) {
    static v2_pr_requeue_results res;
    return call(clnt, V2_PR_REQUEUE, xdr_v2_pr_requeue_args, argp, xdr_v2_pr_requeue_results, res);
}

v2_pr_job_results* pcnfsd2_pr_hold_2(v2_pr_job_args* argp, CLIENT* clnt) {
    static v2_pr_job_results res;
    return call(clnt, V2_PR_HOLD, xdr_v2_pr_job_args, argp, xdr_v2_pr_job_results, res);
}

v2_pr_job_results* pcnfsd2_pr_release_2(v2_pr_job_args* argp, CLIENT* clnt) {
    static v2_pr_job_results res;
    return call(clnt, V2_PR_RELEASE, xdr_v2_pr_job_args, argp, xdr_v2_pr_job_results, res);
}

v2_mapid_results* pcnfsd2_mapid_2(v2_mapid_args* argp, CLIENT* clnt) {
    static v2_mapid_results res;
    return call(clnt, V2_MAPID, xdr_v2_mapid_args, argp, xdr_v2_mapid_results, res);
}

v2_auth_results* pcnfsd2_auth_2(v2_auth_args* argp, CLIENT* clnt) {
    static v2_auth_results res;
    return call(clnt, V2_AUTH, xdr_v2_auth_args, argp, xdr_v2_auth_results, res);
}

v2_alert_results* pcnfsd2_alert_2(v2_alert_args* argp, CLIENT* clnt) {
    static v2_alert_results res;
    return call(clnt, V2_ALERT, xdr_v2_alert_args, argp, xdr_v2_alert_results, res);
}

}  // namespace pcn
