// SKPRINT's ONC RPC client (RFC 5531) over this socket layer, so that every
// call goes through the stack kernel. It hands out a libtirpc CLIENT whose
// operations are ours: clnt_call with its time-out, clnt_control,
// clnt_freeres, clnt_geterr, clnt_perror and clnt_destroy (and so the client
// stubs rpcgen writes) work on it unchanged, with libtirpc's XDR for the
// records and null authentication.
//
// A call sends its datagram, waits in select for the reply, and sends again
// every retry time-out (5 seconds unless CLSET_RETRY_TIMEOUT says otherwise)
// until the call's total time-out has passed (RPC_TIMEDOUT). Replies to
// other transaction ids are dropped. Results must start zeroed, as rpcgen's
// stubs leave them: a reply that breaks off part-way through the results is
// freed again before RPC_CANTDECODERES is returned.
#pragma once

#include <rpc/rpc.h>

#include "kernel_sockets.h"

// A UDP client of program and version on host (a name for the resolver, or
// a numeric address), its port asked of the host's port mapper (RFC 1833,
// version 2 GETPORT) over this layer. Only the protocol "udp" is served.
// Null on failure, with libtirpc's rpc_createerr set as the library sets it
// (RPC_UNKNOWNHOST, RPC_UNKNOWNPROTO, RPC_PMAPFAILURE with the look-up's
// error, RPC_PROGNOTREGISTERED, RPC_SYSTEMERROR with the host's errno for
// the layer's error), so that clnt_pcreateerror prints the library's text.
CLIENT* ks_clnt_create(const char* host, rpcprog_t program, rpcvers_t version, const char* protocol);

// The same to a known server address and port (network order, not 0),
// with the retry time-out given.
CLIENT* ks_clntudp_create(const ks_sockaddr_in& server, rpcprog_t program, rpcvers_t version,
                          struct timeval retry);

// The host's errno for one of the layer's error numbers (KS_...), so that
// libtirpc's texts name the right failure; EIO for -1 and unknown numbers.
int ks_host_errno(int error);
