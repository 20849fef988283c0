/*
 * Installs a copy of the recorder program under a chosen name and reads back what that copy writes
 * when something starts it. The constructor and the readers are tied together by the path prefix
 * path_ alone. started(), args() and env() look at the files again on each call, so they see a run
 * that happened after the object was made.
 */
#include "exec_recorder.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testservers {

namespace {

// Entries end in NUL, so the final NUL adds no extra item and an empty argument survives as an
// empty string. A missing file gives an empty list.
std::vector<std::string> read_list(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> items;
  std::string item;
  while (std::getline(in, item, '\0')) items.push_back(item);
  return items;
}

}  // namespace

std::string exec_recorder_path() { return std::string(SK_BIN_DIR) + "/exec-recorder"; }

ExecRecorder::ExecRecorder(const std::string& dir, const std::string& name, const std::string& target,
                           int exit_code)
    : path_(dir + "/" + name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Records left by an earlier install under this name would make started() true before the new
  // copy has run.
  for (const char* suffix : {".args", ".env", ".target", ".exit"}) fs::remove(path_ + suffix, ec);
  // A copy, not a link: the recorder finds its files beside its own path.
  fs::copy_file(exec_recorder_path(), path_, fs::copy_options::overwrite_existing, ec);
  if (ec || ::chmod(path_.c_str(), 0700) != 0) return;
  if (!target.empty()) std::ofstream(path_ + ".target") << target << "\n";
  else std::ofstream(path_ + ".exit") << exit_code << "\n";
  ok_ = true;
}

bool ExecRecorder::started() const { return std::filesystem::exists(path_ + ".args"); }
std::vector<std::string> ExecRecorder::args() const { return read_list(path_ + ".args"); }
std::vector<std::string> ExecRecorder::env() const { return read_list(path_ + ".env"); }

}  // namespace testservers
