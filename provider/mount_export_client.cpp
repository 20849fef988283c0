/*
 * Gets a host's export list through the RPC library. MountExportList runs the rounds; in each,
 * MountPort finds the daemon's port, a client is made for it, and call_export makes the call and
 * disposes of the client. A failed round leaves the list null, so the next one starts clean.
 */
#include "mount_export_client.h"

#include <netinet/in.h>

#include <cstring>

namespace sknp32 {

namespace {

constexpr rpcprog_t kPortMapperProgram = 100000;
constexpr rpcvers_t kPortMapperVersion = 2;
constexpr rpcproc_t kGetPort = 3;
constexpr unsigned kTcp = 6;
constexpr unsigned kUdp = 17;

// GETPORT's argument (RFC 1833 section 3): program, version, protocol and a
// port that the call leaves 0.
struct PortQuery {
    u_int program;
    u_int version;
    u_int protocol;
    u_int port;
};

// The order of the fields is their order on the wire, four words or 16 bytes in all.
bool_t xdr_port_query(XDR* x, PortQuery* q) {
    return xdr_u_int(x, &q->program) && xdr_u_int(x, &q->version) && xdr_u_int(x, &q->protocol) &&
           xdr_u_int(x, &q->port);
}

// EXPORT takes no argument, so its filter writes nothing and reports success.
bool_t xdr_nothing(XDR*, void*) { return TRUE; }

// The cast drops the filter's argument type. The compiler no longer checks that the pointer passed
// beside it fits, so each call must pair the two correctly.
template <typename T>
xdrproc_t proc_of(bool_t (*f)(XDR*, T*)) {
    return reinterpret_cast<xdrproc_t>(f);
}

// The address is already in network order and is stored as it is; the port comes in host order and
// is swapped here.
sockaddr_in address_at(uint32_t address, uint16_t port) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = address;
    sin.sin_port = htons(port);
    return sin;
}

timeval seconds(unsigned s) { return timeval{static_cast<time_t>(s), 0}; }

// EXPORT over a client made for one round; the client is destroyed here.
// A reply that broke off part-way has left what it decoded, and the library
// does not release it: that is freed here, so a failed call leaves no list.
bool call_export(CLIENT* c, unsigned timeout_seconds, mountproto::exportnode*& list) {
    if (!c) return false;
    // When no reply arrives the filter never sets the list, and the release below would walk
    // whatever it held.
    list = nullptr;
    const clnt_stat st = clnt_call(c, mountproto::MOUNTPROC_EXPORT, reinterpret_cast<xdrproc_t>(xdr_nothing), nullptr,
                                   proc_of(mountproto::xdr_exports), &list, seconds(timeout_seconds));
    clnt_destroy(c);
    if (st == RPC_SUCCESS) return true;
    FreeExportList(list);
    return false;
}

}  // namespace

uint16_t MountPort(uint32_t address, unsigned protocol, unsigned timeout_seconds) {
    sockaddr_in sin = address_at(address, kPortMapperPort);
    // RPC_ANYSOCK has the library open its own socket, which goes away with the client.
    int sock = RPC_ANYSOCK;
    CLIENT* c = clntudp_create(&sin, kPortMapperProgram, kPortMapperVersion, seconds(kPortMapperWaitSeconds), &sock);
    if (!c) return 0;
    PortQuery q{mountproto::MOUNTPROG, mountproto::MOUNTVERS, protocol, 0};
    u_int port = 0;
    const clnt_stat st = clnt_call(c, kGetPort, proc_of(xdr_port_query), &q, proc_of(xdr_u_int), &port,
                                   seconds(timeout_seconds));
    clnt_destroy(c);
    // The reply is a 32-bit word. Without the range check the cast would turn 70000 into port
    // 4464.
    if (st != RPC_SUCCESS || port > 0xFFFF) return 0;
    return static_cast<uint16_t>(port);
}

bool MountExportList(uint32_t address, unsigned timeout_seconds, mountproto::exportnode*& list) {
    list = nullptr;
    if (const uint16_t port = MountPort(address, kTcp, timeout_seconds); port != 0) {
        sockaddr_in sin = address_at(address, port);
        int sock = RPC_ANYSOCK;
        CLIENT* c = clnttcp_create(&sin, mountproto::MOUNTPROG, mountproto::MOUNTVERS, &sock, kExportSendBuffer,
                                   kExportReceiveBuffer);
        if (call_export(c, timeout_seconds, list)) return true;
    }
    // The port is asked again because a daemon registers each protocol separately and may use
    // different ports.
    if (const uint16_t port = MountPort(address, kUdp, timeout_seconds); port != 0) {
        sockaddr_in sin = address_at(address, port);
        int sock = RPC_ANYSOCK;
        // A UDP reply is a single datagram and must fit the receive buffer; TCP can carry a longer
        // list in several reads.
        CLIENT* c = clntudp_bufcreate(&sin, mountproto::MOUNTPROG, mountproto::MOUNTVERS, seconds(kExportRetrySeconds),
                                      &sock, kExportSendBuffer, kExportReceiveBuffer);
        if (call_export(c, timeout_seconds, list)) return true;
    }
    return false;
}

void FreeExportList(mountproto::exportnode*& list) {
    // Freeing walks from the head pointer, so a null list is fine and frees nothing.
    xdr_free(proc_of(mountproto::xdr_exports), reinterpret_cast<char*>(&list));
    list = nullptr;
}

}  // namespace sknp32
