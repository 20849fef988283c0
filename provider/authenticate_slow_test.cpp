// A version 2 server that never answers: the 15-second time-out gives 67
// and no version 1 call follows.
#include "authenticate_user.h"

#include "connect_test_support.h"

#include <gtest/gtest.h>

using namespace connect_test;

namespace {

TEST(AuthenticateSlow, ASilentVersionTwoServerIsUnreachableWithoutAVersionOneCall) {
    ProviderMachine pc;
    ASSERT_TRUE(pc.started());
    auto cfg = host_config();
    cfg.pcnfsd_v2_silent = true;
    testservers::FakeHost host;
    ASSERT_TRUE(host.start(cfg)) << host.error();
    sk::MNT_ENTRY e{};
    EXPECT_EQ(sknp32::AuthenticateUser(kHost, "alice", "secret", e), 67u);
    EXPECT_EQ(e.mnt_cred_len.get(), 0u);
    for (const auto& c : host.calls()) EXPECT_NE(c.version, 1) << c.line;
}

}  // namespace
