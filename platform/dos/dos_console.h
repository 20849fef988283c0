// Console services: keys without echo (int 21h AH=07h/08h) over termios,
// and whether a standard handle is the console (IOCTL 4400h device bit).
#pragma once

#include <cstddef>

namespace dos {

// 1 when standard input (0) or output (1) is a terminal.
bool stdin_is_console();
bool stdout_is_console();

// Puts the terminal on standard input into key-at-a-time mode without echo
// for the lifetime of the object and restores it afterwards.
class RawKeys {
public:
    RawKeys();
    ~RawKeys();
    RawKeys(const RawKeys&) = delete;
    RawKeys& operator=(const RawKeys&) = delete;
    // One key (0..255; the terminal's DEL comes as backspace 8), or -1 at the
    // end of input.
    int read_key();

private:
    bool active_ = false;
    unsigned char saved_[64];  // termios of the terminal before
};

// Writes bytes to standard output unbuffered by the C library, after
// flushing stdout so that earlier printf output stays in order.
void console_write(const char* bytes, size_t n);

}  // namespace dos
