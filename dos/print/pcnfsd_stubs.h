// SKPRINT's client stubs of pcnfsd, one per procedure, in the shape the
// protocol compiler gives them: each clears its static result record, calls
// the procedure with the program-wide time-out and returns the record, or
// null when the call failed. The texts and lists of a record's previous
// answer are freed before it is cleared, so no answer outlives the next
// call of its stub; xdr_free with the procedure's result filter frees one
// earlier.
#pragma once

#include <rpc/rpc.h>

#include "pcnfsd_xdr.h"

namespace pcn {

// The time-out of every call: whole seconds, no microseconds.
void set_call_timeout(long seconds);
timeval call_timeout();

// Version 1. NULL and AUTH have no user in SKPRINT; they are here because
// the protocol has them.
void* pcnfsd_null_1(void* argp, CLIENT* clnt);
auth_results* pcnfsd_auth_1(auth_args* argp, CLIENT* clnt);
pr_init_results* pcnfsd_pr_init_1(pr_init_args* argp, CLIENT* clnt);
pr_start_results* pcnfsd_pr_start_1(pr_start_args* argp, CLIENT* clnt);

// Version 2.
void* pcnfsd2_null_2(void* argp, CLIENT* clnt);
v2_info_results* pcnfsd2_info_2(v2_info_args* argp, CLIENT* clnt);
v2_pr_init_results* pcnfsd2_pr_init_2(v2_pr_init_args* argp, CLIENT* clnt);
v2_pr_start_results* pcnfsd2_pr_start_2(v2_pr_start_args* argp, CLIENT* clnt);
v2_pr_list_results* pcnfsd2_pr_list_2(void* argp, CLIENT* clnt);
v2_pr_queue_results* pcnfsd2_pr_queue_2(v2_pr_queue_args* argp, CLIENT* clnt);
v2_pr_status_results* pcnfsd2_pr_status_2(v2_pr_status_args* argp, CLIENT* clnt);
v2_pr_job_results* pcnfsd2_pr_cancel_2(v2_pr_job_args* argp, CLIENT* clnt);
v2_pr_admin_results* pcnfsd2_pr_admin_2(v2_pr_admin_args* argp, CLIENT* clnt);
v2_pr_requeue_results* pcnfsd2_pr_requeue_2(v2_pr_requeue_args* argp, CLIENT* clnt);
v2_pr_job_results* pcnfsd2_pr_hold_2(v2_pr_job_args* argp, CLIENT* clnt);
v2_pr_job_results* pcnfsd2_pr_release_2(v2_pr_job_args* argp, CLIENT* clnt);
v2_mapid_results* pcnfsd2_mapid_2(v2_mapid_args* argp, CLIENT* clnt);
v2_auth_results* pcnfsd2_auth_2(v2_auth_args* argp, CLIENT* clnt);
v2_alert_results* pcnfsd2_alert_2(v2_alert_args* argp, CLIENT* clnt);

}  // namespace pcn
