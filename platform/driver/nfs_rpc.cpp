#include "nfs_rpc.h"

#include "driver_request.h"
#include "nfs_wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <type_traits>

namespace driver::nfs {

// The driver's callers wait the budget out.
static_assert(SERVER_REQUEST_EXTRA_MS >= RPC_BUDGET_MAX_MS);

namespace {

// UDP buffers large enough for a READ reply of MAXDATA bytes and its header.
constexpr u_int UDP_BUFFER = 9000;
constexpr uint32_t AUTH_UNIX_FLAVOUR = 1;
constexpr uint16_t RESERVED_FIRST = 600, RESERVED_LAST = 1023;

uint32_t be32_at(std::span<const uint8_t> b, size_t at) {
    return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// An AUTH that sends a credential exactly as the mount entry holds it (the
// stamp and machine name included), with the null verifier. libtirpc's own
// AUTH_UNIX would build a new one with a stamp of its own.
struct RawAuth {
    AUTH auth{};
    std::vector<uint8_t> body;
};

void raw_nextverf(AUTH*) {}
bool_t raw_marshal(AUTH* a, XDR* x) { return xdr_opaque_auth(x, &a->ah_cred) && xdr_opaque_auth(x, &a->ah_verf); }
bool_t raw_validate(AUTH*, opaque_auth*) { return TRUE; }
bool_t raw_refresh(AUTH*, void*) { return FALSE; }  // a refused credential stays refused
void raw_destroy(AUTH* a) { delete reinterpret_cast<RawAuth*>(a); }
bool_t raw_wrap(AUTH*, XDR* x, xdrproc_t f, caddr_t p) { return (*f)(x, p); }

std::remove_pointer_t<decltype(AUTH::ah_ops)> g_raw_ops = {raw_nextverf, raw_marshal, raw_validate, raw_refresh, raw_destroy, raw_wrap, raw_wrap};

// The AUTH of a credential's bytes, or null for AUTH_NONE.
AUTH* raw_auth(const std::vector<uint8_t>& cred) {
    if (cred.size() < 8) return nullptr;
    const uint32_t len = be32_at(cred, 4);
    if (be32_at(cred, 0) != AUTH_UNIX_FLAVOUR || len > MAX_AUTH_BYTES || 8 + size_t{len} > cred.size()) return nullptr;
    auto* r = new RawAuth;
    static_assert(offsetof(RawAuth, auth) == 0);
    r->body.assign(cred.begin() + 8, cred.begin() + 8 + len);
    r->auth.ah_cred.oa_flavor = AUTH_UNIX;
    r->auth.ah_cred.oa_base = reinterpret_cast<caddr_t>(r->body.data());
    r->auth.ah_cred.oa_length = len;
    r->auth.ah_verf = _null_auth;
    r->auth.ah_ops = &g_raw_ops;
    return &r->auth;
}

sockaddr_in address_of(const RpcTarget& t, uint16_t port) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = htonl(t.addr);
    sin.sin_port = htons(port);
    return sin;
}

// A TCP socket connected within the time-out, or -1 (rpc tells why).
int connect_bounded(const sockaddr_in& sin, int timeout_ms, clnt_stat& rpc) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        rpc = RPC_SYSTEMERROR;
        return -1;
    }
    int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&sin), sizeof sin);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        rc = ::poll(&p, 1, timeout_ms);
        if (rc == 0) {
            ::close(fd);
            rpc = RPC_TIMEDOUT;
            return -1;
        }
        int err = 0;
        socklen_t len = sizeof err;
        rc = (rc > 0 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0) ? 0 : -1;
    }
    if (rc != 0) {
        ::close(fd);
        rpc = RPC_CANTSEND;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::atomic<bool (*)(uint32_t)> g_address_check{nullptr};
// The calling request's deadline (steady clock, milliseconds); 0: none.
thread_local long long t_budget_end_ms = 0;

long long now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A UDP socket for one call, on a port of its own. Servers that insist on a
// privileged source port get one while we may bind it (as root), chosen at
// random: the port of the call before would still receive that call's late
// replies, which libtirpc answers by sending again, and a client that keeps
// meeting another call's replies never hears its own.
int udp_socket() {
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (::geteuid() == 0) {
        static std::atomic<uint32_t> seed{static_cast<uint32_t>(::getpid()) * 2654435761u ^
                                          static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
        for (int tries = 0; tries < 32; ++tries) {
            const uint32_t r = seed.fetch_add(0x9E3779B9u) * 2654435761u;
            local.sin_port = htons(static_cast<uint16_t>(RESERVED_FIRST + (r >> 8) % (RESERVED_LAST - RESERVED_FIRST + 1)));
            if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) return fd;
        }
    }
    local.sin_port = 0;  // an ephemeral port, which the kernel picks at random
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0) return fd;
    ::close(fd);
    return -1;
}

}  // namespace

void set_rpc_address_check(bool (*allowed)(uint32_t addr)) { g_address_check = allowed; }

CallBudget::CallBudget(int ms) : saved_(t_budget_end_ms) {
    const long long end = now_ms() + std::clamp(ms, 1, RPC_BUDGET_MAX_MS);
    t_budget_end_ms = saved_ ? std::min(saved_, end) : end;
}
CallBudget::~CallBudget() { t_budget_end_ms = saved_; }

int bounded_timeout_ms(unsigned fifths, unsigned fallback_fifths) {
    const unsigned f = fifths ? fifths : fallback_fifths;
    return std::clamp(static_cast<int>(f) * 200, RPC_TIMEOUT_MIN_MS, RPC_TIMEOUT_MAX_MS);
}

std::vector<uint8_t> credential_bytes(std::span<const uint8_t> cred, size_t cred_len) {
    if (cred_len > cred.size()) return {};
    std::vector<uint8_t> out(cred.begin(), cred.begin() + static_cast<long>(cred_len));
    if (out.size() < 8 || be32_at(out, 0) != AUTH_UNIX_FLAVOUR || 8 + size_t{be32_at(out, 4)} > out.size()) return {};
    return out;
}

clnt_stat rpc_call(const RpcTarget& t, rpcprog_t prog, rpcvers_t vers, rpcproc_t proc, xdrproc_t xargs,
                   const void* args, xdrproc_t xres, void* res) {
    if (auto check = g_address_check.load(); check && !check(t.addr)) return RPC_CANTSEND;
    int timeout_ms = std::max(t.timeout_ms, 1);
    if (t_budget_end_ms) {
        const long long left = t_budget_end_ms - now_ms();
        if (left <= 0) return RPC_TIMEDOUT;
        timeout_ms = static_cast<int>(std::min<long long>(timeout_ms, left));
    }
    sockaddr_in sin = address_of(t, t.port);
    CLIENT* c = nullptr;
    int fd = RPC_ANYSOCK;
    clnt_stat st = RPC_SUCCESS;
    if (t.tcp) {
        fd = connect_bounded(sin, timeout_ms, st);
        if (fd < 0) return st;
        c = clnttcp_create(&sin, prog, vers, &fd, 0, 0);
    } else {
        fd = udp_socket();
        if (fd < 0) return RPC_SYSTEMERROR;
        // Resend while waiting: every quarter of the time-out, at most 1 s.
        const int wait_ms = std::clamp(timeout_ms / 4, 100, 1000);
        timeval wait{wait_ms / 1000, (wait_ms % 1000) * 1000};
        c = clntudp_bufcreate(&sin, prog, vers, wait, &fd, UDP_BUFFER, UDP_BUFFER);
    }
    if (!c) {
        ::close(fd);
        return RPC_SYSTEMERROR;
    }
    AUTH* mine = raw_auth(t.cred);
    AUTH* theirs = c->cl_auth;
    if (mine) c->cl_auth = mine;
    // libtirpc gives up early when a signal breaks its wait (a child's
    // SIGCHLD, say); the call goes on until its own time-out is spent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        timeval total{static_cast<time_t>(left / 1000), static_cast<suseconds_t>((left % 1000) * 1000)};
        st = clnt_call(c, proc, xargs, const_cast<void*>(args), xres, res, total);
        if (st != RPC_TIMEDOUT || left < 50) break;
        if (std::chrono::steady_clock::now() + std::chrono::milliseconds(50) >= deadline) break;
    }
    c->cl_auth = theirs;
    clnt_destroy(c);
    if (mine) auth_destroy(mine);
    ::close(fd);  // the client was handed a socket of ours
    return st;
}

uint16_t pmap_getport(const RpcTarget& t, rpcprog_t prog, rpcvers_t vers, bool tcp, clnt_stat* rpc) {
    RpcTarget mapper = t;
    mapper.port = PMAP_PORT;
    mapper.tcp = false;
    PmapArgs a{static_cast<uint32_t>(prog), static_cast<uint32_t>(vers),
               static_cast<uint32_t>(tcp ? IPPROTO_TCP : IPPROTO_UDP), 0};
    PortRes r;
    const clnt_stat st = rpc_call(mapper, PMAP_PROGRAM, PMAP_VERSION, PMAP_GETPORT, filter(xdr_pmapargs), &a,
                                  filter(xdr_portres), &r);
    if (rpc) *rpc = st;
    if (st != RPC_SUCCESS || r.port > 0xFFFF) return 0;
    return static_cast<uint16_t>(r.port);
}

}  // namespace driver::nfs
