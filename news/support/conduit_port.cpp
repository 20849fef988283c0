#include "conduit_port.h"

#include "winsock_errors.h"

namespace conduit {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number the leading digits give; false when there are none or it
// lies outside 1 to 65535. Counting stops past 65535, so no length of
// digits overflows.
bool leading_port(const char* text, std::uint16_t& port) {
    if (!is_digit(*text)) return false;
    unsigned long value = 0;
    for (; is_digit(*text); ++text) {
        value = value * 10 + static_cast<unsigned>(*text - '0');
        if (value > 65535) return false;
    }
    if (value == 0) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

bool only_digits(const char* text) {
    for (; *text; ++text)
        if (!is_digit(*text)) return false;
    return true;
}

// The port the leading digits give, or "can't resolve service".
PortChoice digits_port(const char* text) {
    std::uint16_t port = 0;
    if (!leading_port(text, port)) return {CONDUIT_ERR_RESOLVE_SERVICE, 0};
    return {CONDUIT_OK, port};
}

}  // namespace

PortChoice service_port(Build build, const char* service, const std::function<ServiceLookup()>& look_up) {
    if (build == Build::kWaiting) {
        // An empty text is all digits too, and names no port.
        if (only_digits(service)) return digits_port(service);
        ServiceLookup found = look_up();
        if (found.found) return {CONDUIT_OK, found.port};
        if (found.error == winsock::WSANO_DATA || found.error == winsock::WSANO_RECOVERY)
            return {CONDUIT_ERR_RESOLVE_SERVICE, 0};
        return {static_cast<Result>(found.error - 5000), 0};
    }
    ServiceLookup found = look_up();
    if (found.found) return {CONDUIT_OK, found.port};
    if (found.error != winsock::WSANO_DATA) return {CONDUIT_ERR_RESOLVE_SERVICE, 0};
    return digits_port(service);
}

}  // namespace conduit
