// The router's browsing loop against the test provider's lists.
#include "browse.h"

#include "machine.h"
#include "np_records.h"
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Each test gets its own temporary machine and a freshly loaded provider. A failed load in SetUp
// skips the test body, but TearDown still runs and hands the provider to unload_provider.
class Browse : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(router::load_provider("TESTNP.DLL", p), 0u); }
    void TearDown() override { router::unload_provider(p); }
    machine::TempMachine m;
    router::Provider p;
};

TEST_F(Browse, ReadsAListLongerThanOneBufferInOrderAndClosesIt) {
    std::vector<router::BrowseItem> items;
    ASSERT_EQ(router::browse(p, RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, "many", items), 0u);
    ASSERT_EQ(items.size(), 500u);
    // The index in the name proves the order, with no record lost or doubled where one buffer ends
    // and the next begins. ASSERT stops at the first mismatch instead of reporting up to 500.
    for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i].remote_name, "\\\\test\\/share-" + std::to_string(i));
    EXPECT_EQ(items[0].display_type, RESOURCEDISPLAYTYPE_SHARE);
    EXPECT_EQ(items[0].local_name, "");
    const std::string log = m.read("debug.log");
    EXPECT_GT(std::count(log.begin(), log.end(), '\n'), 4);  // several buffers
    EXPECT_NE(log.find("close\n"), std::string::npos);
}

TEST_F(Browse, GrowsTheBufferToWhatARecordAsksFor) {
    std::vector<router::BrowseItem> items;
    ASSERT_EQ(router::browse(p, RESOURCE_GLOBALNET, 0, 0, "huge", items), 0u);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].remote_name.size(), 20000u + 8);
    // The size is the record, the name and its closing NUL. With 8-byte pointers that is 48 +
    // 20008 + 1 = 20057, so the log must show a call with 16384 bytes followed directly by one
    // with exactly the size asked for.
    const size_t need = sizeof(NETRESOURCEA) + 20008 + 1;
    EXPECT_NE(m.read("debug.log").find("enum 16384\nenum " + std::to_string(need) + "\n"), std::string::npos)
        << m.read("debug.log");
}

TEST_F(Browse, KeepsWhatWasReadBeforeAFailure) {
    std::vector<router::BrowseItem> items;
    // 8 is WN_OUT_OF_MEMORY. The caller gets the error and the two records read before it, and the
    // enumeration is closed on this path too.
    EXPECT_EQ(router::browse(p, RESOURCE_GLOBALNET, 0, 0, "short", items), 8u);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].remote_name, "b");
    EXPECT_NE(m.read("debug.log").find("close\n"), std::string::npos);
}

TEST_F(Browse, PassesNoRecordForNoNameAndTheProvidersRefusal) {
    std::vector<router::BrowseItem> items;
    ASSERT_EQ(router::browse(p, RESOURCE_GLOBALNET, 0, 0, nullptr, items), 0u);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].remote_name, "TEST");
    // Emptied so that the check below speaks for the second call alone.
    items.clear();
    EXPECT_EQ(router::browse(p, RESOURCE_GLOBALNET, 0, 0, "other", items), WN_NOT_SUPPORTED);
    EXPECT_TRUE(items.empty());
}

TEST(BrowseWithoutEntries, IsNotSupported) {
    router::Provider none;  // nothing loaded: no entry points
    std::vector<router::BrowseItem> items;
    EXPECT_EQ(router::browse(none, RESOURCE_GLOBALNET, 0, 0, nullptr, items), WN_NOT_SUPPORTED);
}

}  // namespace
