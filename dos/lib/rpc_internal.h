// Shared steps of the two transports.
#pragma once

#include <cstddef>

#include "rpc_client.h"

void rpc_begin_call(RPC_CALL& call);
// The first transaction id's seed from the timer chip's negated channel-0
// count.
uint16_t rpc_xid_seed(uint16_t timer_count);
void rpc_set_results_offset(size_t offset);
void pcnfsd_forget_for_tests();
