#include <gtest/gtest.h>

#include <set>

#include "rpc_internal.h"

namespace {

TEST(RpcXidSeed, IsTheSignedCountsRemainderModulo20000) {
    const struct { uint16_t count; int16_t seed; } cases[] = {
        {12345, 12345}, {25000, 5000},  {0, 0},         {19999, 19999},
        {20000, 0},     {0xFFFF, -1},   {0x9E58, -5000},  // -25000
        {0x8000, -12768},                                // -32768
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.count);
        EXPECT_EQ(static_cast<int16_t>(rpc_xid_seed(k.count)), k.seed);
    }
}

TEST(RpcXidSeed, DifferentCountsGiveDifferentSeeds) {
    // Runs start at different timer counts; their first transaction ids must
    // not collapse onto a handful of values.
    std::set<uint16_t> seeds;
    for (uint32_t count = 0; count < 0x10000; count += 97) seeds.insert(rpc_xid_seed(static_cast<uint16_t>(count)));
    EXPECT_GT(seeds.size(), 600u);
}

}  // namespace
