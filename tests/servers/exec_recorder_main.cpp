// exec-recorder: stands in for a program that another program starts, and
// writes down how it was started. Copied to DIR/NAME, it writes its
// argument vector to DIR/NAME.args and its environment to DIR/NAME.env
// (each entry ended by a NUL, exactly as the kernel handed them over), then
// runs the program DIR/NAME.target names with the same arguments and
// environment, or, without a target, exits with the number in DIR/NAME.exit
// (0 when there is none).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace {

std::string self_path() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool write_list(const std::string& path, char* const* items) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (char* const* p = items; *p; ++p) out << *p << '\0';
  return static_cast<bool>(out);
}

std::string first_line(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

int main(int, char** argv) {
  const std::string self = self_path();
  if (self.empty() || !write_list(self + ".args", argv) || !write_list(self + ".env", environ)) {
    std::fprintf(stderr, "exec-recorder: cannot write beside %s\n", self.c_str());
    return 126;
  }
  const std::string target = first_line(self + ".target");
  if (!target.empty()) {
    ::execve(target.c_str(), argv, environ);
    std::perror("exec-recorder: execve");
    return 127;
  }
  const std::string code = first_line(self + ".exit");
  return code.empty() ? 0 : std::stoi(code);
}
