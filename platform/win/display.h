// A display for people: each top-level window of the stand-in shows as a
// real window on the Linux desktop (X11, through xcb), its picture sent
// again after each paint, and the mouse and keyboard of that window come
// back to the stand-in as input. Without a display everything stays
// headless, as in CI.
//
// Whether it is on: PC_DISPLAY=x11 turns it on (and says so on standard
// error when no X server answers); PC_DISPLAY=none turns it off; with
// PC_DISPLAY unset it is on when DISPLAY is set and standard input is a
// terminal, that is, when a person started the program from a terminal
// of their desktop.
#pragma once

#include "gdi_types.h"

#include <string>

namespace gdi {
class Surface;
}

namespace display {

// Where input goes: positions are in the top-level window's own
// coordinates (0, 0 its top-left corner, as its picture has them).
struct Sink {
    void (*mouse_move)(HWND top, int x, int y) = nullptr;
    void (*mouse_button)(HWND top, int x, int y, int button, bool down) = nullptr;  // 1 left, 2 middle, 3 right
    void (*key)(HWND top, UINT vk, bool down) = nullptr;
    void (*close)(HWND top) = nullptr;  // the desktop's close button
};

// The environment's choice, as described above.
bool wanted();
// Connects to the X server of DISPLAY (or `name`) and starts taking its
// events; false when there is no server. Once per process; later calls
// answer whether it is connected.
bool start(const Sink& sink, const char* name = nullptr);
bool running();
// Ends the connection and the event thread (also at exit).
void stop();

// A top-level window: made or moved to its place on the screen with its
// size and title, shown or hidden, and forgotten.
void window_place(HWND top, const RECT& screen, const std::string& title);
void window_show(HWND top, bool shown);
void window_destroy(HWND top);
// Sends the window's picture (its whole surface) to the display.
void window_update(HWND top, const gdi::Surface& picture);

// The X window standing for a top-level window (0 when none), for tests.
std::uint32_t x_window_of(HWND top);

// The virtual key of an X keysym (0 when the stand-in has none), on a US
// keyboard.
UINT vk_of_keysym(std::uint32_t keysym);

}  // namespace display
