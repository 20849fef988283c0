/*
 * Starts and ends a caller's use of WinSock and answers for the host's name, dotted addresses and
 * byte order. WSAStartup counts each success for the current owner; WSACleanup takes one off and
 * closes the owner's sockets with the last. The address and byte-order calls need no start-up.
 */
#include "winsock_startup.h"

#include "call_support.h"
#include "caller_state.h"
#include "errno_map.h"
#include "host_net.h"
#include "last_error.h"
#include "machine.h"
#include "winsock_faults.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace winsock {

using namespace detail;

int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int error) { SetLastError(static_cast<DWORD>(error)); }

int WSAStartup(WORD version, WSADATA* data) {
    // Failures are returned directly and leave the count alone, so the caller owes no WSACleanup
    // for them.
    if (int fail = startup_fault()) return fail;
    BYTE major = static_cast<BYTE>(version & 0xFF), minor = static_cast<BYTE>(version >> 8);
    // The low byte is the major number: 1.0 is refused, while 2.0 passes on its major number alone
    // and still gets 1.1.
    if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
    if (!data) return WSAEFAULT;
    std::memset(data, 0, sizeof *data);
    data->wVersion = MAKEWORD(1, 1);
    data->wHighVersion = MAKEWORD(1, 1);
    std::snprintf(data->szDescription, sizeof data->szDescription, "Skerryvane Windows Sockets 1.1");
    std::snprintf(data->szSystemStatus, sizeof data->szSystemStatus, "Running");
    data->iMaxSockets = kMaxSockets;
    data->iMaxUdpDg = 65467;
    count_startup(current_owner());
    return 0;
}

int WSACleanup() {
    if (blocking_state().active) return fail(WSAEINPROGRESS);
    Owner owner = current_owner();
    bool last = false;
    if (!count_cleanup(owner, last)) return fail(WSANOTINITIALISED);
    if (last) {
        close_sockets_of(owner);
        blocking_state().hook = nullptr;
    }
    return 0;
}

int gethostname(char* name, int size) {
    if (!enter_call()) return SOCKET_ERROR;
    std::string host;
    if (auto configured = machine::setting("winsock.hostname"); configured && !configured->empty()) {
        host = *configured;
    } else if (host::host_name(host) != 0) {
        return fail(WSANO_RECOVERY);
    }
    // Equal lengths fail too, since the terminating null needs a byte: a 16-character name takes a
    // size of 17.
    if (!name || size <= 0 || host.size() >= static_cast<size_t>(size)) return fail(WSAEFAULT);
    std::memcpy(name, host.c_str(), host.size() + 1);
    return 0;
}

std::uint32_t inet_addr(const char* text) {
    std::uint32_t a = 0;
    if (!text || !host::parse_dotted(text, a)) return INADDR_NONE;
    return a;
}

char* inet_ntoa(in_addr address) {
    thread_local char dotted[16];
    // The bytes already lie in network order, so they print first to last without a swap.
    const auto* b = reinterpret_cast<const unsigned char*>(&address.s_addr);
    std::snprintf(dotted, sizeof dotted, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return dotted;
}

std::uint32_t htonl(std::uint32_t v) { return host::to_network32(v); }
std::uint16_t htons(std::uint16_t v) { return host::to_network16(v); }
// The conversion is its own inverse, so both directions share it.
std::uint32_t ntohl(std::uint32_t v) { return host::to_network32(v); }
std::uint16_t ntohs(std::uint16_t v) { return host::to_network16(v); }

}  // namespace winsock
