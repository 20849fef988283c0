// CONDUIT_CONNECT: a record for the new connection, WinSock started for
// the task's first one, the service's port and the host's address looked
// up, then the build's own connect (conduit_io.h).
#include "conduit_exports.h"
#include "conduit_io.h"
#include "conduit_port.h"
#include "conduit_results.h"
#include "task.h"

#include <cstring>

namespace conduit {
namespace {

using namespace winsock16;

ServiceLookup look_up_service(const char* service) {
    ServiceLookup found;
    if (servent* s = getservbyname(service, "tcp")) {
        found.found = true;
        found.port = ntohs(static_cast<u_short>(s->s_port));
    } else {
        found.error = WSAGetLastError();
    }
    return found;
}

// The host's address in network order: a dotted address, else the first
// address of the name; false when neither.
bool host_address(const char* host, std::uint32_t& address) {
    address = inet_addr(host);
    if (address != INADDR_NONE) return true;
    hostent* h = gethostbyname(host);
    if (!h || !h->h_addr_list || !h->h_addr_list[0]) return false;
    std::memcpy(&address, h->h_addr_list[0], sizeof address);
    return true;
}

// Everything after the record joined the list.
Result connect_listed(Connection* c, const char* host, const char* service) {
    if (!c->received.bytes || !c->to_send.bytes) return CONDUIT_ERR_INVALID_ARGUMENT;
    PortChoice port = service_port(kBuild, service, [service] { return look_up_service(service); });
    if (port.code) return port.code;
    std::uint32_t address = 0;
    if (!host_address(host, address)) return CONDUIT_ERR_RESOLVE_HOST;
    c->socket = socket(AF_INET, SOCK_STREAM, 0);
    if (c->socket == INVALID_SOCKET) return CONDUIT_ERR_SOCKET;
    // A graceful close that returns at once: what was written still
    // reaches the peer after CONDUIT_CLOSE. (Lingering switched on with no
    // time would reset the connection and drop what the stack had not
    // sent yet.)
    const std::int16_t dont_linger = 1;
    setsockopt(c->socket, SOL_SOCKET, SO_DONTLINGER16, reinterpret_cast<const char*>(&dont_linger),
               sizeof dont_linger);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port.port);
    to.sin_addr.s_addr = address;
    return open_socket(c, to);
}

}  // namespace
}  // namespace conduit

using namespace conduit;

extern "C" Result CONDUIT_CONNECT(const char* host, const char* service, Handle* handle) {
    if (!handle) return CONDUIT_ERR_INVALID_ARGUMENT;
    *handle = 0;
    if (!host || !service) return CONDUIT_ERR_INVALID_ARGUMENT;
    Connection* c = new_connection();
    if (!c) return CONDUIT_ERR_INIT;
    HTASK task = GetCurrentTask();
    const bool first_of_task = task_connections(task) == 0;
    Result r = prepare_connect();
    if (!r && first_of_task) {
        winsock16::WSADATA data{};
        r = startup_result(winsock16::WSAStartup(winsock16::MAKEWORD(1, 1), &data));
    }
    if (r) {
        free_connection(c);
        if (first_of_task) after_last_connection();
        return r;
    }
    list_add(c);
    r = connect_listed(c, host, service);
    if (r) {
        // Only a socket that was made is closed.
        if (c->socket != winsock16::INVALID_SOCKET) winsock16::closesocket(c->socket);
        release_connection(c);
        return r;
    }
    c->open = true;
    *handle = c->handle;
    return CONDUIT_OK;
}
