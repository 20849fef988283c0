// Fuzz target of the export list filter: the input is the XDR bytes of an
// EXPORT result as a mount daemon sends them. The list is decoded, encoded
// again when it decoded (a decoded list is within the protocol's limits, so
// it must encode, and never to more bytes than it came in), turned into the
// remote names the enumeration lists, and freed whether or not it decoded,
// as the provider does after a call; LeakSanitizer sees anything a partial
// decode leaves behind.
#include <rpc/rpc.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "enum_names.h"
#include "mount_xdr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> bytes(data, data + size);
    XDR in;
    xdrmem_create(&in, bytes.data(), static_cast<u_int>(bytes.size()), XDR_DECODE);
    mountproto::exportnode* list = nullptr;
    const bool decoded = mountproto::xdr_exports(&in, &list);
    xdr_destroy(&in);
    if (decoded) {
        std::vector<char> out(size + 4);
        XDR enc;
        xdrmem_create(&enc, out.data(), static_cast<u_int>(out.size()), XDR_ENCODE);
        if (!mountproto::xdr_exports(&enc, &list) || XDR_GETPOS(&enc) > size) std::abort();
        xdr_destroy(&enc);
        for (const mountproto::exportnode* e = list; e; e = e->ex_next)
            if (sknp32::ExportRemoteName("host", e->ex_dir ? e->ex_dir : "").size() < 7) std::abort();
    }
    xdr_free(reinterpret_cast<xdrproc_t>(mountproto::xdr_exports), reinterpret_cast<char*>(&list));
    return 0;
}
