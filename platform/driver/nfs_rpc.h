// One ONC RPC call of the driver stand-in through libtirpc, to a server
// named by address and port, over UDP or TCP, with a credential given as
// its bytes and a bounded time-out. A client lives for one call. Every call
// ends within its time-out (a TCP connect too), so a silent server costs
// the caller that time and nothing more.
#pragma once

#include <rpc/rpc.h>

#include <cstdint>
#include <span>
#include <vector>

namespace driver::nfs {

struct RpcTarget {
    uint32_t addr = 0;   // IPv4, host order
    uint16_t port = 0;
    bool tcp = false;
    // The AUTH_UNIX credential and verifier as a mount entry keeps them
    // (RFC 5531 section 9: flavour, length, body; then the verifier); empty
    // for AUTH_NONE.
    std::vector<uint8_t> cred;
    int timeout_ms = 10000;
};

// The limits of a time-out taken from the driver's settings: a call never
// waits less (a loaded machine needs a moment) nor more (a silent server
// must not hold a DOS program for minutes).
inline constexpr int RPC_TIMEOUT_MIN_MS = 1000;
inline constexpr int RPC_TIMEOUT_MAX_MS = 30000;
// What one request may spend on all its calls together: the calls of a
// request share one deadline, so that a request answers within
// RPC_BUDGET_MAX_MS however many calls it makes (the driver's callers wait
// that long for it, and no longer).
inline constexpr int RPC_BUDGET_MAX_MS = RPC_TIMEOUT_MAX_MS * 3 / 2;
// Sets the calling thread's deadline for its lifetime: every call made
// meanwhile waits at most until then, and one made after it fails at once
// with RPC_TIMEDOUT.
class CallBudget {
public:
    explicit CallBudget(int ms);
    ~CallBudget();
    CallBudget(const CallBudget&) = delete;
    CallBudget& operator=(const CallBudget&) = delete;

private:
    long long saved_;
};

// A time-out in fifths of a second, bounded; 0 takes fallback_fifths.
int bounded_timeout_ms(unsigned fifths, unsigned fallback_fifths);

// The credential part of mnt_cred / prn_auth: its first cred_len bytes when
// they hold an AUTH_UNIX credential whose length fits, else empty (AUTH_NONE).
std::vector<uint8_t> credential_bytes(std::span<const uint8_t> cred, size_t cred_len);

// Fault injection for programs that drive the core with made-up input (the
// fuzz targets): while a check is set, a call to an address it refuses
// fails at once with RPC_CANTSEND and sends nothing.
void set_rpc_address_check(bool (*allowed)(uint32_t addr));

// RPC_SUCCESS with the results decoded, or the call's failure.
clnt_stat rpc_call(const RpcTarget& target, rpcprog_t prog, rpcvers_t vers, rpcproc_t proc,
                   xdrproc_t xargs, const void* args, xdrproc_t xres, void* res);

// The port mapper's GETPORT at target.addr (port 111, over the target's
// transport): the port, or 0 when the program is not registered or the
// mapper did not answer (rpc tells which).
uint16_t pmap_getport(const RpcTarget& target, rpcprog_t prog, rpcvers_t vers, bool tcp,
                      clnt_stat* rpc = nullptr);

}  // namespace driver::nfs
