#include "pcnfsd_client.h"

#include "rpc_library.h"
#include "winsock_startup.h"

#include <netinet/in.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pcnfsd {
namespace {

constexpr short kAfInet = 2;
constexpr unsigned kRetrySeconds = 5;  // UDP retransmission interval
constexpr int kMachineNameMax = 128;

// The server's IPv4 address (network order) from a dotted form, else from
// the first address its name resolves to.
clnt_stat server_address(const char* server, sockaddr_in& sin) {
    std::memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    if (!server || !*server) return RPC_UNKNOWNHOST;
    uint32_t a = winsock::inet_addr(server);
    if (a == INADDR_NONE) {
        winsock::hostent* h = winsock::gethostbyname(server);
        if (!h || !h->h_addr_list || !h->h_addr_list[0]) return RPC_UNKNOWNHOST;
        if (h->h_addrtype != kAfInet || h->h_length != 4) return RPC_UNKNOWNPROTO;
        std::memcpy(&a, h->h_addr_list[0], 4);
    }
    sin.sin_addr.s_addr = a;
    return RPC_SUCCESS;
}

// A scrambled copy on the heap, or null when memory runs out.
char* scrambled_copy(const char* text) {
    const std::string s = pcnfsd_scramble(text ? text : "");
    char* p = static_cast<char*>(std::malloc(s.size() + 1));
    if (p) std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

struct Scrambled {
    char* id = nullptr;
    char* pw = nullptr;
    Scrambled(const char* user, const char* password) : id(scrambled_copy(user)), pw(scrambled_copy(password)) {}
    ~Scrambled() {
        std::free(id);
        std::free(pw);
    }
    bool ok() const { return id && pw; }
    Scrambled(const Scrambled&) = delete;
    Scrambled& operator=(const Scrambled&) = delete;
};

// A reply that fails to decode part-way has left what it decoded so far in
// the results, and the library does not free it. xdr_free leaves every
// pointer null, so the caller's own xdr_free after a failed call is harmless.
void release_on_failure(clnt_stat st, xdrproc_t xres, void* res) {
    if (st != RPC_SUCCESS) xdr_free(xres, static_cast<char*>(res));
}

// One call over a UDP client at the server's address, port 0 (the port
// mapper finds the port), retrying every 5 seconds, with a total time-out.
clnt_stat udp_call(const char* server, rpcvers_t version, rpcproc_t proc, unsigned timeout_seconds,
                   xdrproc_t xargs, const void* args, xdrproc_t xres, void* res) {
    if (sknp32::RPCIsBlocking()) return RPC_FAILED;
    sockaddr_in sin{};
    if (clnt_stat st = server_address(server, sin); st != RPC_SUCCESS) return st;
    sknp32::RpcBlockingCall guard;
    int sock = RPC_ANYSOCK;
    timeval wait{static_cast<time_t>(kRetrySeconds), 0};
    CLIENT* c = clntudp_create(&sin, PCNFSD_PROG, version, wait, &sock);
    if (!c) return static_cast<clnt_stat>(sknp32::RPCGetLastError());
    timeval total{static_cast<time_t>(timeout_seconds), 0};
    clnt_control(c, CLSET_TIMEOUT, reinterpret_cast<char*>(&total));
    clnt_stat st = clnt_call(c, proc, xargs, const_cast<void*>(args), xres, res, total);
    clnt_destroy(c);
    release_on_failure(st, xres, res);
    return st;
}

// A call through the generic client creation on "udp", as the printing
// stubs make it; with a credential when one is given.
clnt_stat generic_call(const char* host, rpcvers_t version, rpcproc_t proc, unsigned timeout_seconds,
                       AUTH* auth, xdrproc_t xargs, const void* args, xdrproc_t xres, void* res) {
    if (sknp32::RPCIsBlocking()) {
        if (auth) auth_destroy(auth);
        return RPC_FAILED;
    }
    sknp32::RpcBlockingCall guard;
    // The look-up of the port is bounded by the call's own time-out: left to
    // the library's default it waits a minute on a host that does not answer.
    timeval total{static_cast<time_t>(timeout_seconds), 0};
    CLIENT* c = clnt_create_timed(host, PCNFSD_PROG, version, "udp", &total);
    if (!c) {
        if (auth) auth_destroy(auth);
        return static_cast<clnt_stat>(sknp32::RPCGetLastError());
    }
    if (auth) {
        auth_destroy(c->cl_auth);
        c->cl_auth = auth;
    }
    clnt_stat st = clnt_call(c, proc, xargs, const_cast<void*>(args), xres, res, total);
    // The library's client destruction leaves the credential to its owner.
    if (auth) auth_destroy(auth);
    clnt_destroy(c);
    release_on_failure(st, xres, res);
    return st;
}

// PR_LIST takes no arguments.
bool_t xdr_no_args(XDR*, void*) { return TRUE; }

template <typename T>
xdrproc_t proc_of(bool_t (*f)(XDR*, T*)) {
    return reinterpret_cast<xdrproc_t>(f);
}

}  // namespace

std::string pcnfsd_scramble(const char* text) {
    std::string s;
    for (const char* p = text; p && *p; ++p) {
        const char c = static_cast<char>((*p ^ 0x5B) & 0x7F);
        if (c == '\0') break;
        s.push_back(c);
    }
    return s;
}

clnt_stat pcnfsd_authenticate_1(const char* server, unsigned timeout_seconds, const auth_args& args,
                                auth_results& results) {
    std::memset(&results, 0, sizeof results);
    Scrambled s(args.id, args.pw);
    if (!s.ok()) return RPC_SYSTEMERROR;
    auth_args sent{s.id, s.pw};
    return udp_call(server, PCNFSD_V1, PCNFSD1_AUTH, timeout_seconds, proc_of(xdr_auth_args), &sent,
                    proc_of(xdr_auth_results), &results);
}

clnt_stat pcnfsd_authenticate_2(const char* server, unsigned timeout_seconds, const v2_auth_args& args,
                                v2_auth_results& results) {
    std::memset(&results, 0, sizeof results);
    Scrambled s(args.id, args.pw);
    if (!s.ok()) return RPC_SYSTEMERROR;
    v2_auth_args sent{args.system, s.id, s.pw, args.cm};
    return udp_call(server, PCNFSD_V2, PCNFSD2_AUTH, timeout_seconds, proc_of(xdr_v2_auth_args), &sent,
                    proc_of(xdr_v2_auth_results), &results);
}

clnt_stat pcnfsd2_pr_list(const char* host, uint32_t uid, uint32_t gid, std::span<const uint32_t> groups,
                          unsigned timeout_seconds, v2_pr_list_results& results) {
    std::memset(&results, 0, sizeof results);
    char machine[kMachineNameMax + 1] = {};
    if (winsock::gethostname(machine, sizeof machine) != 0 || !machine[0]) std::strcpy(machine, "localhost");
    std::vector<gid_t> gids(groups.begin(), groups.end());
    AUTH* auth = authunix_create(machine, static_cast<uid_t>(uid), static_cast<gid_t>(gid),
                                 static_cast<int>(gids.size()), gids.data());
    if (!auth) return RPC_SYSTEMERROR;
    return generic_call(host, PCNFSD_V2, PCNFSD2_PR_LIST, timeout_seconds, auth, proc_of(xdr_no_args),
                        nullptr, proc_of(xdr_v2_pr_list_results), &results);
}

clnt_stat pcnfsd1_pr_init(const char* host, unsigned timeout_seconds, const pr_init_args& args,
                          pr_init_results& results) {
    std::memset(&results, 0, sizeof results);
    return generic_call(host, PCNFSD_V1, PCNFSD1_PR_INIT, timeout_seconds, nullptr, proc_of(xdr_pr_init_args), &args,
                        proc_of(xdr_pr_init_results), &results);
}

clnt_stat pcnfsd1_pr_start(const char* host, unsigned timeout_seconds, const pr_start_args& args,
                           pr_start_results& results) {
    std::memset(&results, 0, sizeof results);
    return generic_call(host, PCNFSD_V1, PCNFSD1_PR_START, timeout_seconds, nullptr, proc_of(xdr_pr_start_args),
                        &args, proc_of(xdr_pr_start_results), &results);
}

clnt_stat pcnfsd2_pr_init(const char* host, unsigned timeout_seconds, const v2_pr_init_args& args,
                          v2_pr_init_results& results) {
    std::memset(&results, 0, sizeof results);
    return generic_call(host, PCNFSD_V2, PCNFSD2_PR_INIT, timeout_seconds, nullptr, proc_of(xdr_v2_pr_init_args),
                        &args, proc_of(xdr_v2_pr_init_results), &results);
}

clnt_stat pcnfsd2_pr_start(const char* host, unsigned timeout_seconds, const v2_pr_start_args& args,
                           v2_pr_start_results& results) {
    std::memset(&results, 0, sizeof results);
    return generic_call(host, PCNFSD_V2, PCNFSD2_PR_START, timeout_seconds, nullptr, proc_of(xdr_v2_pr_start_args),
                        &args, proc_of(xdr_v2_pr_start_results), &results);
}

clnt_stat pcnfsd2_pr_queue(const char* host, unsigned timeout_seconds, const v2_pr_queue_args& args,
                           v2_pr_queue_results& results) {
    std::memset(&results, 0, sizeof results);
    return generic_call(host, PCNFSD_V2, PCNFSD2_PR_QUEUE, timeout_seconds, nullptr, proc_of(xdr_v2_pr_queue_args),
                        &args, proc_of(xdr_v2_pr_queue_results), &results);
}

clnt_stat pcnfsd2_pr_cancel(const char* host, unsigned timeout_seconds, const v2_pr_cancel_args& args,
                            v2_pr_cancel_results& results) {
    std::memset(&results, 0, sizeof results);
    return generic_call(host, PCNFSD_V2, PCNFSD2_PR_CANCEL, timeout_seconds, nullptr,
                        proc_of(xdr_v2_pr_cancel_args), &args, proc_of(xdr_v2_pr_cancel_results), &results);
}

}  // namespace pcnfsd
