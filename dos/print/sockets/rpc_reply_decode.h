// The UDP client's reading of one reply datagram (RFC 5531 9), apart from
// the network so that it can be fuzzed.
#pragma once

#include <rpc/rpc.h>

#include <cstddef>

// Decodes a reply whose transaction id the caller has matched: returns the
// call's status as clnt_call gives it, with error filled as clnt_geterr
// reports it. On RPC_SUCCESS the results hold what xresults decoded; on any
// other status they hold nothing that needs freeing (a reply that breaks
// off inside them is freed again). auth validates the verifier, which is
// decoded into verifier (MAX_AUTH_BYTES).
clnt_stat ks_decode_reply(const char* data, size_t length, xdrproc_t xresults, void* results, AUTH* auth,
                          char* verifier, rpc_err& error);
