// An X server of its own for a test: Xvfb (Debian's xvfb) on a display
// number it chooses itself (-displayfd), 24-bit true colour, no TCP, stopped
// by its pid when the object goes.
#pragma once

#include "child_process.h"

#include <string>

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

}  // namespace testservers
