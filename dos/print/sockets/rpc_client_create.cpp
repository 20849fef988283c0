// Creating a UDP client by host name: the resolver's address, then the
// program's port from the host's port mapper, both through this layer.
#include <strings.h>

#include <cstring>

#include "kernel_calls.h"
#include "ks_rpc.h"

#include <rpc/pmap_prot.h>

namespace {

// The port mapper's port and the look-up's times, as the library uses them
// for its own look-ups (RFC 1833).
constexpr uint16_t kPortMapperPort = 111;
constexpr timeval kLookupRetry = {5, 0};
constexpr timeval kLookupTotal = {60, 0};

void set_error(clnt_stat status) {
    rpc_createerr.cf_stat = status;
    rpc_createerr.cf_error = rpc_err{};
}

// The UDP port of program and version at server (its address), or 0 with
// rpc_createerr set.
uint16_t look_up_port(ks_sockaddr_in server, rpcprog_t program, rpcvers_t version) {
    server.sin_port = swap16(kPortMapperPort);
    CLIENT* mapper = ks_clntudp_create(server, PMAPPROG, PMAPVERS, kLookupRetry);
    if (!mapper) return 0;
    pmap asked{program, version, IPPROTO_UDP, 0};
    u_long port = 0;
    clnt_stat status = clnt_call(mapper, PMAPPROC_GETPORT, reinterpret_cast<xdrproc_t>(xdr_pmap),
                                 reinterpret_cast<char*>(&asked), reinterpret_cast<xdrproc_t>(xdr_u_long),
                                 reinterpret_cast<char*>(&port), kLookupTotal);
    if (status != RPC_SUCCESS) {
        rpc_createerr.cf_stat = RPC_PMAPFAILURE;
        clnt_geterr(mapper, &rpc_createerr.cf_error);
        port = 0;
    } else if (port == 0 || port > 0xFFFF) {
        // Not registered; a port past 16 bits is no port either.
        set_error(RPC_PROGNOTREGISTERED);
        port = 0;
    }
    clnt_destroy(mapper);
    return static_cast<uint16_t>(port);
}

}  // namespace

CLIENT* ks_clnt_create(const char* host, rpcprog_t program, rpcvers_t version, const char* protocol) {
    if (!protocol || ::strcasecmp(protocol, "udp") != 0) {
        set_error(RPC_UNKNOWNPROTO);
        return nullptr;
    }
    ks_hostent* h = host ? ks_gethostbyname(host) : nullptr;
    if (!h) {
        set_error(RPC_UNKNOWNHOST);
        return nullptr;
    }
    ks_sockaddr_in server{};
    server.sin_family = KS_AF_INET;
    std::memcpy(&server.sin_addr, h->h_addr_list[0], 4);
    uint16_t port = look_up_port(server, program, version);
    if (port == 0) return nullptr;
    server.sin_port = swap16(port);
    return ks_clntudp_create(server, program, version, kLookupRetry);
}
