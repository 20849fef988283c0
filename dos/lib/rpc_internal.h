// Shared steps of the two transports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "rpc_client.h"

void rpc_begin_call(RPC_CALL& call);
// The first transaction id's seed from the timer chip's negated channel-0
// count.
uint16_t rpc_xid_seed(uint16_t timer_count);
void rpc_set_results_offset(size_t offset);
void pcnfsd_forget_for_tests();

// The result decoders, on the results of a reply that passed the reply
// checks (RPC_CALL::results), kept apart from the calls so that every
// reply a server can send reaches them in the fuzz target.
// GETPORT: 0 with the port, else the status: 244 when the port mapper
// answered 0 (the program is not registered), 250 when the results are
// short or the port is above 65535.
uint16_t pmap_read_port(std::span<const uint8_t> results, uint16_t& port);
// pcnfsd AUTH of version 1 or 2: 0 with the identity (version 2: the group
// count cut to 16), ST_LOGIN_FAILED when pcnfsd refused the user, or -1
// with status 250 when the results are shorter than the procedure's fixed
// part.
int pcnfsd_read_auth(std::span<const uint8_t> results, int version, PcnfsdIdentity& id, uint16_t& status);
