// Client stubs of the PC-NFS daemon (program 150001) on libtirpc. Each call
// creates its own client and destroys it before it returns; nothing is
// shared between calls. They return the RPC library's call status (enum
// clnt_stat, RPC_SUCCESS = 0).
#pragma once

#include "pcnfsxdr.h"

#include <cstdint>
#include <span>
#include <string>

namespace pcnfsd {

// The published scramble of user names and passwords: each character XORed
// with 0x5b and masked to 7 bits. (A '[' becomes NUL and so ends the text.)
std::string pcnfsd_scramble(const char* text);

// One AUTH call of version 1 or 2 to `server` (dotted address or host
// name) over UDP, the port found through the port mapper, with a total
// time-out of `timeout_seconds`. The user name and password of `args` are
// sent scrambled; `args` itself is left as given. `results` is zeroed
// first; the caller frees it with xdr_free(xdr_auth_results /
// xdr_v2_auth_results, ...). A failed call releases whatever a reply that
// broke off part-way had decoded, so its results hold nothing to free. A call attempted while another blocking call
// is under way on the thread fails at once with RPC_FAILED; a name that does
// not resolve gives RPC_UNKNOWNHOST, an address that is not IPv4
// RPC_UNKNOWNPROTO; a failed client creation the library's last error.
clnt_stat pcnfsd_authenticate_1(const char* server, unsigned timeout_seconds, const auth_args& args,
                                auth_results& results);
clnt_stat pcnfsd_authenticate_2(const char* server, unsigned timeout_seconds, const v2_auth_args& args,
                                v2_auth_results& results);

// Version 2 PR_LIST with an AUTH_UNIX credential of the caller's uid, gid
// and groups and the local host name ("localhost" when it cannot be had).
// Free the results with xdr_free(xdr_v2_pr_list_results, ...).
clnt_stat pcnfsd2_pr_list(const char* host, uint32_t uid, uint32_t gid, std::span<const uint32_t> groups,
                          unsigned timeout_seconds, v2_pr_list_results& results);

// The printing stubs of both versions, of the same shape (no credential).
clnt_stat pcnfsd1_pr_init(const char* host, unsigned timeout_seconds, const pr_init_args& args,
                          pr_init_results& results);
clnt_stat pcnfsd1_pr_start(const char* host, unsigned timeout_seconds, const pr_start_args& args,
                           pr_start_results& results);
clnt_stat pcnfsd2_pr_init(const char* host, unsigned timeout_seconds, const v2_pr_init_args& args,
                          v2_pr_init_results& results);
clnt_stat pcnfsd2_pr_start(const char* host, unsigned timeout_seconds, const v2_pr_start_args& args,
                           v2_pr_start_results& results);
clnt_stat pcnfsd2_pr_queue(const char* host, unsigned timeout_seconds, const v2_pr_queue_args& args,
                           v2_pr_queue_results& results);
clnt_stat pcnfsd2_pr_cancel(const char* host, unsigned timeout_seconds, const v2_pr_cancel_args& args,
                            v2_pr_cancel_results& results);

}  // namespace pcnfsd
