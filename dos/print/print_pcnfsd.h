// SKPRINT's pcnfsd client: the stub table and the argument table indexed by
// request type, the version probe and the call wrapper. Every call makes a
// client of its own through the socket layer on the stack kernel and
// destroys it again.
#pragma once

#include <rpc/rpc.h>

#include "print_run.h"
#include "printer.h"

using PcnfsdStub = void* (*)(void* args, CLIENT* clnt);

// Fills the argument table: its texts point at the fields of rec and work,
// so that each call carries what they hold when it is made.
void build_call_arguments(sk::PRINTER_ENTRY& rec, PcnfsdWork& work);

// The stub of a request type (null for 0, 13 and types without a call).
PcnfsdStub pcnfsd_stub(int type);
// The argument record of a request type, its numbers (only-mine, queue
// position, copies, the mapping) taken from the record and the work record
// now.
void* pcnfsd_arguments(int type);
// Frees the texts and lists of an answer of a request type.
void pcnfsd_free_results(int type, void* results);

// The version probe of rec's host: 1 when pcnfsd version 2 answers NULL, 0
// when only a version 1 client could be made or version 2 did not answer,
// -1 (message 5582) when no client could be made.
int pcnfsd_connect(const sk::PRINTER_ENTRY& rec);

// One call of a request type to rec's host (version 2 when rec's prn_state
// has 0x04, else 1): the stub's answer, or null when the call failed; a
// client that cannot be made prints the library's text and message 5580.
void* pcnfsd_call(int type, sk::PRINTER_ENTRY& rec);

// The procedure name of a request type as INFO's answer is read ("NULL" to
// "ALERT"), or "" outside 0..14.
const char* pcnfsd_procedure_name(int type);
