// The UDP client's operations: one call at a time over a bound socket of the
// layer, sendto and recvfrom with select between them (RFC 5531 messages,
// encoded and decoded by libtirpc's XDR).
#include <array>
#include <atomic>
#include <chrono>
#include <new>
#include <random>

#include "ks_rpc.h"
#include "rpc_reply_decode.h"

namespace {

// Makes one RPC call at a time over a UDP socket of its own, resending until a matching reply
// comes or time runs out. ks_clntudp_create binds a non-blocking socket, encodes the fixed call
// header into out once and hangs this state on cl_private, where the functions in g_ops find it.
// udp_call appends procedure, credentials and arguments to that header, and take_reply decodes the
// matching datagram from in. The buffers, xid and error are shared by the calls on a client, so
// these must not overlap, and udp_geterr tells of the latest one alone.
struct UdpClient {
    int socket = -1;
    ks_sockaddr_in server{};
    rpc_err error{};
    timeval total{};
    bool total_set = false;  // CLSET_TIMEOUT overrides each call's time-out
    timeval retry{};
    rpcprog_t program = 0;
    rpcvers_t version = 0;
    uint32_t xid = 0;
    u_int header_length = 0;  // the encoded call header, its xid rewritten per call
    std::array<char, UDPMSGSIZE> out{};
    std::array<char, UDPMSGSIZE> in{};
    char verifier[MAX_AUTH_BYTES] = {};
};

UdpClient& of(CLIENT* cl) { return *static_cast<UdpClient*>(cl->cl_private); }

// Transaction ids: one sequence per process from a random start, so that a
// reply to another client or an earlier run is never taken for ours.
uint32_t next_xid() {
    static std::atomic<uint32_t> counter{std::random_device{}()};
    return counter.fetch_add(1);
}

// A steady clock, so that setting the system time cannot stretch or cut a deadline.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// {1, 500000} gives 1500; a remainder below one millisecond is dropped.
int64_t ms_of(const timeval& t) { return int64_t(t.tv_sec) * 1000 + t.tv_usec / 1000; }

// Call it straight after the failing layer call, since it reads ks_errno, which a later call may
// change.
clnt_stat fail_system(UdpClient& c, clnt_stat status) {
    c.error.re_status = status;
    c.error.re_errno = ks_host_errno(ks_errno);
    return status;
}

void put_be32(char* p, uint32_t v) {
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

uint32_t be32(const char* p) {
    // Through unsigned char, because a plain char of 0xFF may be negative and would set the upper
    // bits of the result when widened.
    auto b = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// Decodes a reply of ours into the results.
clnt_stat take_reply(CLIENT* cl, int length, xdrproc_t xresults, void* results) {
    UdpClient& c = of(cl);
    return ks_decode_reply(c.in.data(), static_cast<size_t>(length), xresults, results, cl->cl_auth, c.verifier,
                           c.error);
}

clnt_stat udp_call(CLIENT* cl, rpcproc_t procedure, xdrproc_t xargs, void* args, xdrproc_t xresults, void* results,
                   timeval timeout) {
    UdpClient& c = of(cl);
    c.error = rpc_err{};
    c.xid = next_xid();
    put_be32(c.out.data(), c.xid);
    XDR x;
    xdrmem_create(&x, c.out.data(), static_cast<u_int>(c.out.size()), XDR_ENCODE);
    // Encoding goes on behind the stored header, whose first four bytes have just received the new
    // xid. The procedure number comes next, as xdr_callhdr stops after the version.
    XDR_SETPOS(&x, c.header_length);
    int32_t proc = static_cast<int32_t>(procedure);
    const bool encoded = XDR_PUTINT32(&x, &proc) && AUTH_MARSHALL(cl->cl_auth, &x) && xargs(&x, args);
    const int length = static_cast<int>(XDR_GETPOS(&x));
    XDR_DESTROY(&x);
    if (!encoded) return c.error.re_status = RPC_CANTENCODEARGS;

    const timeval total = c.total_set ? c.total : timeout;
    const int64_t deadline = now_ms() + ms_of(total);
    // Each round sends the same bytes with the same xid, so a late reply to an earlier send still
    // completes the call.
    for (;;) {
        if (ks_sendto(c.socket, c.out.data(), length, 0, &c.server, sizeof c.server) != length)
            return fail_system(c, RPC_CANTSEND);
        // A total time-out of zero only sends.
        if (ms_of(total) == 0) return c.error.re_status = RPC_TIMEDOUT;
        const int64_t resend_at = now_ms() + ms_of(c.retry);
        for (;;) {
            const int64_t now = now_ms();
            // Tested before resend_at, so that a call whose time is up does not send once more.
            if (now >= deadline) return c.error.re_status = RPC_TIMEDOUT;
            if (now >= resend_at) break;
            // At least 1 here, as both times lie ahead. With 950 ms left in total and 150 ms to
            // the resend, wait is 150 and tv {0, 150000}.
            const int64_t wait = std::min(deadline, resend_at) - now;
            ks_timeval tv{static_cast<int32_t>(wait / 1000), static_cast<int32_t>(wait % 1000) * 1000};
            // The set has one bit per socket number, so the shift needs a number below 32.
            ks_fd_set readable = 1u << c.socket;
            int n = ks_select(c.socket + 1, &readable, nullptr, nullptr, &tv);
            if (n < 0) return fail_system(c, RPC_CANTRECV);
            if (n == 0) continue;
            ks_sockaddr_in from{};
            int from_length = sizeof from;
            int got = ks_recvfrom(c.socket, c.in.data(), static_cast<int>(c.in.size()), 0, &from, &from_length);
            if (got < 0) {
                // The socket is non-blocking, so a datagram that is gone by now sends the loop
                // back to select instead of hanging past the deadline.
                if (ks_errno == KS_EWOULDBLOCK) continue;
                return fail_system(c, RPC_CANTRECV);
            }
            // Fewer than 4 bytes hold no xid. A dropped datagram leaves deadline and resend_at as
            // they were, so stray traffic cannot prolong the call.
            if (got < 4 || be32(c.in.data()) != c.xid) continue;
            return take_reply(cl, got, xresults, results);
        }
    }
}

void udp_abort(CLIENT*) {}

void udp_geterr(CLIENT* cl, rpc_err* error) { *error = of(cl).error; }

bool_t udp_freeres(CLIENT*, xdrproc_t xresults, void* results) {
    xdr_free(xresults, static_cast<char*>(results));
    return TRUE;
}

void udp_destroy(CLIENT* cl) {
    UdpClient* c = &of(cl);
    ks_close(c->socket);
    if (cl->cl_auth) auth_destroy(cl->cl_auth);
    delete c;
    delete cl;
}

bool_t udp_control(CLIENT* cl, u_int request, void* info) {
    UdpClient& c = of(cl);
    if (!info) return FALSE;
    switch (request) {
        case CLSET_TIMEOUT:
            c.total = *static_cast<timeval*>(info);
            c.total_set = true;
            return TRUE;
        // Zero until CLSET_TIMEOUT has been used; the time-out passed to clnt_call is not kept
        // here.
        case CLGET_TIMEOUT: *static_cast<timeval*>(info) = c.total; return TRUE;
        case CLSET_RETRY_TIMEOUT: c.retry = *static_cast<timeval*>(info); return TRUE;
        case CLGET_RETRY_TIMEOUT: *static_cast<timeval*>(info) = c.retry; return TRUE;
        case CLGET_FD: *static_cast<int*>(info) = c.socket; return TRUE;
        case CLGET_XID: *static_cast<uint32_t*>(info) = c.xid; return TRUE;
        case CLGET_PROG: *static_cast<rpcprog_t*>(info) = c.program; return TRUE;
        case CLGET_VERS: *static_cast<rpcvers_t*>(info) = c.version; return TRUE;
        // Changing the program or version is refused too: both are already encoded in the stored
        // header.
        default: return FALSE;
    }
}

// Filled by position, so the order must follow clnt_ops. All clients share this table; what
// differs between them is in cl_private.
CLIENT::clnt_ops g_ops = {udp_call, udp_abort, udp_geterr, udp_freeres, udp_destroy, udp_control};

void set_system_error() {
    rpc_createerr.cf_stat = RPC_SYSTEMERROR;
    rpc_createerr.cf_error = rpc_err{};
    rpc_createerr.cf_error.re_errno = ks_host_errno(ks_errno);
}

}  // namespace

CLIENT* ks_clntudp_create(const ks_sockaddr_in& server, rpcprog_t program, rpcvers_t version, timeval retry) {
    int s = ks_socket(KS_AF_INET, KS_SOCK_DGRAM, 0);
    if (s < 0) {
        set_system_error();
        return nullptr;
    }
    ks_sockaddr_in local{};
    local.sin_family = KS_AF_INET;
    uint8_t on = 1;
    if (ks_bind(s, &local, sizeof local) < 0 || ks_ioctl(s, KS_FIONBIO, &on) < 0) {
        // Before ks_close, which may itself change ks_errno.
        set_system_error();
        ks_close(s);
        return nullptr;
    }
    auto* c = new (std::nothrow) UdpClient;
    auto* cl = new (std::nothrow) CLIENT{};
    // Either allocation may have failed alone; deleting the null one does nothing.
    if (!c || !cl) {
        delete c;
        delete cl;
        ks_close(s);
        rpc_createerr.cf_stat = RPC_SYSTEMERROR;
        rpc_createerr.cf_error.re_errno = ENOMEM;
        return nullptr;
    }
    c->socket = s;
    c->server = server;
    c->retry = retry;
    c->program = program;
    c->version = version;
    rpc_msg call{};
    call.rm_xid = 0;  // rewritten by every call
    call.rm_direction = CALL;
    call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    call.rm_call.cb_prog = program;
    call.rm_call.cb_vers = version;
    XDR x;
    xdrmem_create(&x, c->out.data(), static_cast<u_int>(c->out.size()), XDR_ENCODE);
    (void)xdr_callhdr(&x, &call);
    c->header_length = XDR_GETPOS(&x);
    XDR_DESTROY(&x);
    cl->cl_ops = &g_ops;
    cl->cl_private = c;
    cl->cl_auth = authnone_create();
    return cl;
}
