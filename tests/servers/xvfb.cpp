#include "xvfb.h"

#include <unistd.h>

#include <cctype>

namespace testservers {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";

}  // namespace

bool xvfb_installed() { return access(kXvfb, X_OK) == 0 && access(kXdotool, X_OK) == 0; }

bool Xvfb::start(int width, int height, std::string& why) {
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  if (!child_.start({kXvfb, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, why))
    return false;
  // The server writes its display number once it accepts connections; a
  // loaded machine may take a while to get there.
  std::string line;
  if (!child_.read_line(line, 30000) || line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) {
    why = "Xvfb named no display";
    child_.stop();
    return false;
  }
  display_ = ":" + line;
  return true;
}

void Xvfb::stop() {
  if (child_.running()) child_.stop();
  display_.clear();
}

}  // namespace testservers
