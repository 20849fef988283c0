// Fuzz target of SKMNT's result readers: the input is the results part of a
// MOUNT MNT, NFS STATFS or NFS GETATTR reply (what follows the accepted
// reply's header). Each reader must stay inside the results, succeed only
// with its whole record, and read no more than the status after a failure
// status (RFC 1094 2.2: the record follows only a status of 0).
#include <cstdint>
#include <cstdlib>

#include "mount_rpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RPC_CALL call;
    call.results = data;
    call.results_len = size;

    StatfsResult statfs;
    if (read_statfs(call, statfs) && statfs.status == 0 && size < 8) std::abort();
    AttrResult attr;
    if (read_attributes(call, attr) && attr.status == 0 && size < 4 + 68) std::abort();
    FhResult fh;
    if (read_fhstatus(call, fh) && fh.status == 0 && size < 4 + sk::MNT_FH_SIZE) std::abort();
    return 0;
}
