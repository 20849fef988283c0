#include "rpc_library.h"

#include <rpc/rpc.h>
#include <netconfig.h>

#include <atomic>

namespace sknp32 {

namespace {

std::atomic<int> g_init_result{1};
thread_local bool t_blocking = false;

}  // namespace

int RPCInit(int) {
    int forced = g_init_result.load();
    if (forced != 1) return forced;
    void* handle = setnetconfig();
    if (!handle) return 0;
    endnetconfig(handle);
    return 1;
}

// libtirpc holds nothing process-wide that a client does not release when
// it is destroyed, so there is nothing left to undo here.
void RPCExit() {}

long RPCGetLastError() { return static_cast<long>(rpc_createerr.cf_stat); }

bool RPCIsBlocking() { return t_blocking; }

RpcBlockingCall::RpcBlockingCall() : outer_(!t_blocking) { t_blocking = true; }
RpcBlockingCall::~RpcBlockingCall() {
    if (outer_) t_blocking = false;
}

void rpc_set_init_result(int result) { g_init_result = result; }

}  // namespace sknp32
