// The fake host's export list as Debian's showmount reads it: thousands of
// exports with their groups over TCP, and a host that serves UDP only.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "fake_host.h"

namespace testservers {
namespace {

constexpr const char* kShowmount = "/usr/sbin/showmount";

// status is -1 when showmount could not be run or did not end in time, so callers check it before
// they trust the text.
std::string showmount(int& status) {
  std::string out;
  status = run_program({kShowmount, "-e", "127.0.0.1"}, out);
  return out;
}

class ExportList : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing showmount fails the test instead of skipping it; a fatal failure in SetUp also
    // keeps the test body from running.
    ASSERT_TRUE(std::filesystem::exists(kShowmount)) << "showmount (nfs-common) is not installed";
    dir = make_server_dir("exports");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    // The error_code form does not throw, which matters when SetUp stopped before dir was set.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

TEST_F(ExportList, ThousandsOfExportsWithGroupsOverTcp) {
  HostConfig cfg;
  std::ostringstream want;
  want << "Export list for 127.0.0.1:\n";
  for (int i = 0; i < 5000; ++i) {
    const std::string path = "/export/dir" + std::to_string(i);
    std::vector<std::string> groups;
    // The group count cycles through 0 to 3: dir0 has none and is shown as (everyone), while 4999
    // % 4 = 3 gives dir4999 group0 to group2.
    for (int g = 0; g < i % 4; ++g) groups.push_back("group" + std::to_string(g));
    cfg.exports.push_back({path, dir, groups});
  }
  FakeHost host;
  ASSERT_TRUE(host.start(cfg)) << host.error();
  int status = -1;
  const std::string out = showmount(status);
  ASSERT_EQ(status, 0) << out;
  // showmount pads paths to the longest one: /export/dir4999 has 15 characters and /export/dir0
  // has 12, so three blanks of padding and one separator make four.
  EXPECT_NE(out.find("\n/export/dir0    (everyone)\n"), std::string::npos) << out.substr(0, 200);
  EXPECT_NE(out.find("\n/export/dir4999 group0,group1,group2\n"), std::string::npos);
  // One heading line and 5000 exports; a list cut short anywhere would give fewer.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 5001);
  const auto calls = host.calls("mount", "EXPORT");
  // A single EXPORT call must have carried the whole list.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].transport, "tcp");
}

TEST_F(ExportList, AHostWithoutTcpAnswersOverUdp) {
  HostConfig cfg;
  cfg.tcp = false;
  cfg.exports.push_back({"/a", dir, {}});
  cfg.exports.push_back({"/b", dir, {"g1", "g2"}});
  FakeHost host;
  ASSERT_TRUE(host.start(cfg)) << host.error();
  int status = -1;
  const std::string out = showmount(status);
  ASSERT_EQ(status, 0) << out;
  // Both paths have the same length, so no padding appears here.
  EXPECT_EQ(out, "Export list for 127.0.0.1:\n/a (everyone)\n/b g1,g2\n");
  const auto calls = host.calls("mount", "EXPORT");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].transport, "udp");
}

}  // namespace
}  // namespace testservers
