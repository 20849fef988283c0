// Fuzz target of the pcnfsd XDR filters: the input's first byte picks a
// record (every result record and every argument record of both versions),
// the rest is its XDR bytes. Each record is decoded, encoded again when it
// decoded (a decoded record is within the protocol's limits, so it must
// encode), and freed whether or not it decoded, as the provider does after
// a call; LeakSanitizer sees anything a partial decode leaves behind.
#include <rpc/rpc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pcnfsxdr.h"

using namespace pcnfsd;

namespace {

template <typename T>
void run(bool_t (*filter)(XDR*, T*), const uint8_t* data, size_t size) {
    T value;
    std::memset(&value, 0, sizeof value);
    std::vector<char> bytes(data, data + size);
    XDR in;
    xdrmem_create(&in, bytes.data(), static_cast<u_int>(bytes.size()), XDR_DECODE);
    const bool decoded = filter(&in, &value);
    xdr_destroy(&in);
    if (decoded) {
        std::vector<char> out(2 * size + 64);
        XDR enc;
        xdrmem_create(&enc, out.data(), static_cast<u_int>(out.size()), XDR_ENCODE);
        if (!filter(&enc, &value)) std::abort();
        xdr_destroy(&enc);
    }
    xdr_free(reinterpret_cast<xdrproc_t>(filter), reinterpret_cast<char*>(&value));
}

using Runner = void (*)(const uint8_t*, size_t);
template <typename T, bool_t (*F)(XDR*, T*)>
void runner(const uint8_t* data, size_t size) {
    run(F, data, size);
}

constexpr Runner kRecords[] = {
    runner<auth_results, xdr_auth_results>,
    runner<pr_init_results, xdr_pr_init_results>,
    runner<pr_start_results, xdr_pr_start_results>,
    runner<v2_auth_results, xdr_v2_auth_results>,
    runner<v2_pr_init_results, xdr_v2_pr_init_results>,
    runner<v2_pr_start_results, xdr_v2_pr_start_results>,
    runner<v2_pr_list_results, xdr_v2_pr_list_results>,
    runner<v2_pr_queue_results, xdr_v2_pr_queue_results>,
    runner<v2_pr_cancel_results, xdr_v2_pr_cancel_results>,
    runner<v2_alert_results, xdr_v2_alert_results>,
    runner<auth_args, xdr_auth_args>,
    runner<pr_init_args, xdr_pr_init_args>,
    runner<pr_start_args, xdr_pr_start_args>,
    runner<v2_auth_args, xdr_v2_auth_args>,
    runner<v2_pr_init_args, xdr_v2_pr_init_args>,
    runner<v2_pr_start_args, xdr_v2_pr_start_args>,
    runner<v2_pr_queue_args, xdr_v2_pr_queue_args>,
    runner<v2_pr_cancel_args, xdr_v2_pr_cancel_args>,
    runner<v2_alert_args, xdr_v2_alert_args>,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    kRecords[data[0] % (sizeof kRecords / sizeof kRecords[0])](data + 1, size - 1);
    return 0;
}
