/*
 * Runs an X server as a child process and uses xdotool to find, measure and act on its windows.
 * The server's display name is only stored here, so the caller must put it in $DISPLAY before
 * using the window helpers. Those helpers share one runner and report a failed run in their
 * result: a "failed: " prefix, an empty id or a zero geometry.
 */
#include "xvfb.h"

#include <unistd.h>

#include <cctype>
#include <sstream>

namespace testservers {

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXdotool = "/usr/bin/xdotool";

}  // namespace

bool xvfb_installed() { return access(kXvfb, X_OK) == 0 && access(kXdotool, X_OK) == 0; }

bool Xvfb::start(int width, int height, std::string& why) {
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // -displayfd 1 sends the display number to standard output, where read_line waits for it.
  // -noreset keeps the server from resetting when its last client leaves, as each xdotool run
  // does.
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

// The destructor calls this too, so it must cope with a server that never started or has already
// stopped.
void Xvfb::stop() {
  if (child_.running()) child_.stop();
  display_.clear();
}

namespace {

// xdotool's exit status and its output without the line end.
int run_xdotool(const std::vector<std::string>& args, std::string& out) {
  std::vector<std::string> argv{kXdotool};
  argv.insert(argv.end(), args.begin(), args.end());
  const int status = run_program(argv, out);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return status;
}

}  // namespace

std::string xdotool(const std::vector<std::string>& args) {
  std::string out;
  return run_xdotool(args, out) == 0 ? out : "failed: " + out;
}

std::string find_window(const std::string& title) {
  std::string out;
  // xdotool takes the name as a regular expression; the anchors keep "Tool bar demo" from matching
  // "Tool bar demo - Help".
  return run_xdotool({"search", "--name", "^" + title + "$"}, out) == 0 ? out : "";
}

WindowGeometry window_geometry(const std::string& id) {
  WindowGeometry g;
  std::string out;
  if (run_xdotool({"getwindowgeometry", "--shell", id}, out) != 0) return g;
  std::istringstream lines(out);
  for (std::string l; std::getline(lines, l);) {
    const auto eq = l.find('=');
    // std::stoi throws on text without a number, so only values starting with a digit reach it:
    // "WIDTH=440" has eq 5 and yields 440.
    if (eq == std::string::npos || eq + 1 == l.size() || !std::isdigit(static_cast<unsigned char>(l[eq + 1]))) continue;
    const int v = std::stoi(l.substr(eq + 1));
    const std::string key = l.substr(0, eq);
    if (key == "X") g.x = v;
    if (key == "Y") g.y = v;
    if (key == "WIDTH") g.width = v;
    if (key == "HEIGHT") g.height = v;
  }
  return g;
}

}  // namespace testservers
