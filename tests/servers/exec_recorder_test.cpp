/*
 * Tests the recorder end to end: each test installs a copy in a fresh directory, spawns it as a
 * real process with a chosen argument vector and environment, and compares its exit status and
 * what it left behind with what was passed in.
 */
#include "exec_recorder.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

#include "fake_host.h"

namespace testservers {
namespace {

// Takes both lists by value because posix_spawn wants writable char pointers, which stay valid
// while the copies live; each pointer array must end in a null pointer. Gives -1 when the spawn
// fails or the child dies by a signal.
int spawn(const std::string& path, std::vector<std::string> argv, std::vector<std::string> env) {
  std::vector<char*> a, e;
  for (auto& s : argv) a.push_back(s.data());
  a.push_back(nullptr);
  for (auto& s : env) e.push_back(s.data());
  e.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, a.data(), e.data()) != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

class Recorder : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = make_server_dir("exec-recorder-test"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(Recorder, RecordsArgumentsAndEnvironmentExactlyAndExits) {
  ExecRecorder r(dir_, "skmnt", "", 3);
  ASSERT_TRUE(r.ok());
  EXPECT_FALSE(r.started());
  // The empty argument, the one with a blank and the variable without a value would be lost or
  // split if the record were kept as words or lines.
  EXPECT_EQ(spawn(r.path(), {"skmnt", "p2", "", "a b"}, {"MORAV=", "X=1"}), 3);
  EXPECT_TRUE(r.started());
  EXPECT_EQ(r.args(), (std::vector<std::string>{"skmnt", "p2", "", "a b"}));
  EXPECT_EQ(r.env(), (std::vector<std::string>{"MORAV=", "X=1"}));
}

TEST_F(Recorder, PassesTheStartOnToItsTarget) {
  const std::string script = dir_ + "/real";
  // The script writes its first argument and X, so "one 2" shows that both arguments and
  // environment got through. The 5 comes back because execve keeps the same process.
  std::ofstream(script) << "#!/bin/sh\necho \"$1 $X\" > " << dir_ << "/out\nexit 5\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ExecRecorder r(dir_, "prog", script);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(spawn(r.path(), {"prog", "one"}, {"X=2"}), 5);
  std::ifstream in(dir_ + "/out");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "one 2");
}

}  // namespace
}  // namespace testservers
