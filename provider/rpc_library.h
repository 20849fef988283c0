// The provider's brackets around the ONC RPC library (libtirpc): an
// initialise step at start, an exit step at shutdown, the library's last
// error for a failed client creation, and whether a blocking call is under
// way on the calling thread (a pcnfsd call is not started inside another).
#pragma once

namespace sknp32 {

// The argument is the count the provider has always passed (9), the number
// of clients it may hold at once; libtirpc keeps no such limit. Returns 1
// when the library is usable: its transport database (/etc/netconfig, which
// every client creation by transport name needs) can be read.
int RPCInit(int clients);
// Undoes RPCInit.
void RPCExit();

// The status of the calling thread's last failed client creation
// (rpc_createerr.cf_stat: an enum clnt_stat value, 0 = none).
long RPCGetLastError();

// True while this thread is inside an RPC call that RpcBlockingCall marks.
bool RPCIsBlocking();
class RpcBlockingCall {
public:
    RpcBlockingCall();
    ~RpcBlockingCall();
    RpcBlockingCall(const RpcBlockingCall&) = delete;
    RpcBlockingCall& operator=(const RpcBlockingCall&) = delete;

private:
    bool outer_;
};

// Test switch for the provider's failure road: RPCInit returns `result`
// (anything but 1 is a failure) instead of asking the library; 1 removes it.
void rpc_set_init_result(int result);

}  // namespace sknp32
