// Test support for exec-recorder (exec_recorder_main.cpp): put a recorder in
// a directory under the name of the program it stands for, optionally
// passing each start on to the real program, and read back how it was
// started.
//
//   testservers::ExecRecorder skmnt(dir, "skmnt", real_skmnt_path);
//   ... the program under test starts dir/skmnt ...
//   EXPECT_EQ(skmnt.args(), (std::vector<std::string>{"skmnt", "p2", ...}));
#pragma once

#include <string>
#include <vector>

namespace testservers {

std::string exec_recorder_path();

class ExecRecorder {
 public:
  // Installs the recorder as dir/name; target "" makes it exit with
  // exit_code instead of running a program. ok() says whether it worked.
  ExecRecorder(const std::string& dir, const std::string& name, const std::string& target,
               int exit_code = 0);
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  bool started() const;  // whether the recorder has run since it was installed
  std::vector<std::string> args() const;
  std::vector<std::string> env() const;

 private:
  std::string path_;
  bool ok_ = false;
};

}  // namespace testservers
