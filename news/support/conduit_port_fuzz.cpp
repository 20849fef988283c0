// The service text of a connect (from the caller's settings) as any bytes:
// both builds' readings, with a look-up that finds it or fails each way.
#include "conduit_port.h"

#include "winsock_errors.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string service(reinterpret_cast<const char*>(data), size);
    const char* text = service.c_str();  // stops at an embedded NUL, as the caller's text would
    const int errors[] = {0, winsock::WSANO_DATA, winsock::WSANO_RECOVERY, winsock::WSATRY_AGAIN};
    for (conduit::Build build : {conduit::Build::kWaiting, conduit::Build::kAsync}) {
        for (int error : errors) {
            conduit::PortChoice p = conduit::service_port(build, text, [error] {
                conduit::ServiceLookup l;
                l.found = error == 0;
                l.port = 119;
                l.error = error;
                return l;
            });
            if (p.code == conduit::CONDUIT_OK && p.port == 0) __builtin_trap();
        }
    }
    return 0;
}
