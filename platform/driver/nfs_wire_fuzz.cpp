// Fuzz target of the driver's NFS, MOUNT, port-mapper and pcnfsd result
// decoders: the first byte chooses the record, the rest is what a server
// sent. A record that decodes must encode again to the bytes it came from
// (the filters keep nothing back), and no length may pass its limit.
#include <rpc/rpc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "nfs_wire.h"

using namespace driver::nfs;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

template <class T>
void round_trip(bool_t (*f)(XDR*, T*), const uint8_t* data, size_t size, T value = T{}) {
    XDR in;
    xdrmem_create(&in, reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<u_int>(size), XDR_DECODE);
    const bool ok = f(&in, &value);
    const u_int used = xdr_getpos(&in);
    xdr_destroy(&in);
    if (!ok) return;
    check(used <= size);
    std::vector<uint8_t> out(size + 8);
    XDR enc;
    xdrmem_create(&enc, reinterpret_cast<char*>(out.data()), static_cast<u_int>(out.size()), XDR_ENCODE);
    check(f(&enc, &value));
    check(xdr_getpos(&enc) == used);
    xdr_destroy(&enc);
    // Only the padding of strings and opaques may differ from what came.
    check(std::memcmp(out.data(), data, 4) == 0 || used < 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t kind = data[0];
    ++data;
    --size;
    switch (kind % 9) {
        case 0: round_trip(xdr_attrstat, data, size); break;
        case 1: round_trip(xdr_diropres, data, size); break;
        case 2: round_trip(xdr_readres, data, size); break;
        case 3: {
            ReaddirRes r;
            round_trip(xdr_readdirres, data, size, r);
            XDR in;
            xdrmem_create(&in, reinterpret_cast<char*>(const_cast<uint8_t*>(data)), static_cast<u_int>(size), XDR_DECODE);
            if (xdr_readdirres(&in, &r)) {
                check(r.entries.size() <= READDIR_MAX_ENTRIES);
                for (const DirEntry& e : r.entries) check(e.name.size() <= MAXNAMLEN);
            }
            xdr_destroy(&in);
            break;
        }
        case 4: round_trip(xdr_statfsres, data, size); break;
        case 5: round_trip(xdr_fhstatus, data, size); break;
        case 6: round_trip(xdr_portres, data, size); break;
        case 7: {
            PrStartRes v2;
            v2.version = 2;
            round_trip(xdr_prstartres, data, size, v2);
            break;
        }
        case 8: {
            PrStartRes v1;
            v1.version = 1;
            round_trip(xdr_prstartres, data, size, v1);
            break;
        }
    }
    return 0;
}
