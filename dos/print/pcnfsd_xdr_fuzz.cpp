// Fuzz target of SKPRINT's pcnfsd result filters: the first byte picks the
// procedure's result record, the rest is the record as a server sends it.
// A record either decodes, and then encodes again, or fails; either way
// freeing it leaves nothing allocated.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pcnfsd_xdr.h"

using namespace pcn;

namespace {

template <class T>
void run(bool_t (*filter)(XDR*, T*), const uint8_t* data, size_t size) {
    T record{};
    std::vector<char> in(data, data + size);
    XDR x;
    xdrmem_create(&x, in.data(), static_cast<u_int>(in.size()), XDR_DECODE);
    const bool ok = filter(&x, &record);
    xdr_destroy(&x);
    if (ok) {
        std::vector<char> out(size + 64);
        xdrmem_create(&x, out.data(), static_cast<u_int>(out.size()), XDR_ENCODE);
        if (!filter(&x, &record)) std::abort();  // what was read can be written
        xdr_destroy(&x);
    }
    xdr_free(as_xdrproc(filter), reinterpret_cast<char*>(&record));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t which = data[0];
    ++data;
    --size;
    switch (which % 16) {
        case 0: run(xdr_auth_results, data, size); break;
        case 1: run(xdr_pr_init_results, data, size); break;
        case 2: run(xdr_pr_start_results, data, size); break;
        case 3: run(xdr_v2_info_results, data, size); break;
        case 4: run(xdr_v2_pr_init_results, data, size); break;
        case 5: run(xdr_v2_pr_start_results, data, size); break;
        case 6: run(xdr_v2_pr_list_results, data, size); break;
        case 7: run(xdr_v2_pr_queue_results, data, size); break;
        case 8: run(xdr_v2_pr_status_results, data, size); break;
        case 9: run(xdr_v2_pr_job_results, data, size); break;
        case 10: run(xdr_v2_pr_admin_results, data, size); break;
        case 11: run(xdr_v2_pr_requeue_results, data, size); break;
        case 12: run(xdr_v2_mapid_results, data, size); break;
        case 13: run(xdr_v2_auth_results, data, size); break;
        case 14: run(xdr_v2_alert_results, data, size); break;
        default: run(xdr_v2_mapid_args, data, size); break;
    }
    return 0;
}
