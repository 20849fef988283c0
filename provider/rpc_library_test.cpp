/*
 * Checks the RPC brackets: the forced and the real start result, the last creation error, and the
 * per-thread blocking mark.
 */
#include "rpc_library.h"

#include <rpc/rpc.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(RpcLibrary, InitialisesWhenTheTransportDatabaseIsReadable) {
    EXPECT_EQ(sknp32::RPCInit(9), 1);
    sknp32::RPCExit();
    // The forced result holds for the whole process, so it must be set back to 1 before later
    // calls can ask the library again.
    sknp32::rpc_set_init_result(0);
    EXPECT_EQ(sknp32::RPCInit(9), 0);
    sknp32::rpc_set_init_result(1);
    EXPECT_EQ(sknp32::RPCInit(9), 1);
    sknp32::RPCExit();
}

TEST(RpcLibrary, LastErrorIsTheFailedClientCreationsStatus) {
    // Names under .invalid are reserved and never resolve, so the creation fails at the host
    // lookup.
    CLIENT* c = clnt_create("sk-no-such-host-x.invalid", 150001, 2, "udp");
    ASSERT_EQ(c, nullptr);
    EXPECT_EQ(sknp32::RPCGetLastError(), static_cast<long>(RPC_UNKNOWNHOST));
}

TEST(RpcLibrary, BlockingIsMarkedPerThreadAndNests) {
    EXPECT_FALSE(sknp32::RPCIsBlocking());
    {
        sknp32::RpcBlockingCall call;
        EXPECT_TRUE(sknp32::RPCIsBlocking());
        // Starts as true so that only the other thread's answer can make it false.
        bool other = true;
        std::thread([&] { other = sknp32::RPCIsBlocking(); }).join();
        EXPECT_FALSE(other);
        {
            sknp32::RpcBlockingCall inner;
            EXPECT_TRUE(sknp32::RPCIsBlocking());
        }
        EXPECT_TRUE(sknp32::RPCIsBlocking());
    }
    EXPECT_FALSE(sknp32::RPCIsBlocking());
}

}  // namespace
