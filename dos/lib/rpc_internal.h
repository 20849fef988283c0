// Shared steps of the two transports.
#pragma once

#include <cstddef>

#include "rpc_client.h"

void rpc_begin_call(RPC_CALL& call);
void rpc_set_results_offset(size_t offset);
void pcnfsd_forget_for_tests();
