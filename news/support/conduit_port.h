// Which port a connect's service names: a service name looked up in the
// machine's services ("tcp"), or a port number in decimal. The two builds
// read the text in different orders:
//   waiting:       a text made only of digits is a port number, anything
//                  else is looked up; a failed look-up answers 4014 for
//                  WSANO_DATA and WSANO_RECOVERY, else the error minus 5000;
//   asynchronous:  the name is looked up first; when that answers
//                  WSANO_DATA the leading digits are the port ("119x" is
//                  119); no digits, or another failure, answer 4014.
// A number outside 1 to 65535 names no port (4014): it would otherwise be
// cut to 16 bits and reach some other service.
#pragma once

#include "conduit.h"
#include "conduit_build.h"

#include <cstdint>
#include <functional>

namespace conduit {

struct ServiceLookup {
    bool found = false;
    std::uint16_t port = 0;  // host order, when found
    int error = 0;           // the WinSock error, when not found
};

struct PortChoice {
    Result code = CONDUIT_OK;
    std::uint16_t port = 0;  // host order, when code is 0
};

// `look_up` asks the services for `service` (only when the build needs it).
[[nodiscard]] PortChoice service_port(Build build, const char* service,
                                      const std::function<ServiceLookup()>& look_up);

}  // namespace conduit
