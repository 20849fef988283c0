// An X server of its own for a test: Xvfb (Debian's xvfb) on a display
// number it chooses itself (-displayfd), 24-bit true colour, no TCP, stopped
// by its pid when the object goes.
#pragma once

#include "child_process.h"

#include <string>
#include <vector>

namespace testservers {

class Xvfb {
 public:
  Xvfb() = default;
  ~Xvfb() { stop(); }
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // Starts the server with a screen of width x height and waits (bounded)
  // until it names its display. False with why on failure.
  [[nodiscard]] bool start(int width, int height, std::string& why);
  void stop();

  // ":N", the value for DISPLAY.
  const std::string& display() const { return display_; }

 private:
  ChildProcess child_;
  std::string display_;
};

// Whether Xvfb and xdotool are installed (tests say so when they are not).
bool xvfb_installed();

// Runs xdotool with `args` on the display of $DISPLAY: its output without
// the line end, or "failed: " and the output when it fails, so that an
// action a test expects to print nothing shows why it did not work.
std::string xdotool(const std::vector<std::string>& args);

// The X window named exactly `title`, or "" while there is none.
std::string find_window(const std::string& title);

// Where an X window is on the screen, as xdotool reports it (all 0 when it
// cannot say).
struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry window_geometry(const std::string& id);

}  // namespace testservers
