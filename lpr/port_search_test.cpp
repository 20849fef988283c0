#include "port_search.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using lpr::search_port;

TEST(PortSearch, FirstSearchBinds601AndGoesOnFromTheLast) {
    int last = lpr::kPortFloor;
    EXPECT_EQ(search_port(last, [](int) { return true; }), 601);
    EXPECT_EQ(search_port(last, [](int) { return true; }), 602);
    EXPECT_EQ(last, 602);
}

TEST(PortSearch, AfterAPortAbove800ItStartsAgainAt601) {
    int last = 850;
    EXPECT_EQ(search_port(last, [](int) { return true; }), 601);
    // 800 itself is not above the restart limit, so the search goes on.
    last = 800;
    EXPECT_EQ(search_port(last, [](int) { return true; }), 801);
}

TEST(PortSearch, TakenPortsAreSkippedAndTheSearchWrapsToTheFloor) {
    int last = 700;
    std::set<int> taken;
    for (int p = 701; p <= 1000; ++p) taken.insert(p);
    EXPECT_EQ(search_port(last, [&](int p) { return !taken.count(p); }), 601);
}

TEST(PortSearch, TwoRoundsWithoutAPortFail) {
    int last = 650;
    int tries = 0;
    EXPECT_EQ(search_port(last, [&](int p) {
                  ++tries;
                  EXPECT_GE(p, 601);
                  EXPECT_LE(p, 1000);
                  return false;
              }),
              0);
    EXPECT_EQ(last, lpr::kPortFloor);
    // 350 tries from 651 to 1000, then 400 from 601: 750 in all.
    EXPECT_EQ(tries, (1000 - 650) + 400);
}

}  // namespace
