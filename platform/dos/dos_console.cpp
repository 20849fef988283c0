#include "dos_console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dos {

static_assert(sizeof(termios) <= 64, "saved terminal state must fit");

bool stdin_is_console() { return ::isatty(0) == 1; }
bool stdout_is_console() { return ::isatty(1) == 1; }

RawKeys::RawKeys() {
    termios t{};
    if (::tcgetattr(0, &t) != 0) return;
    std::memcpy(saved_, &t, sizeof t);
    // Keys one at a time, no echo, no line editing by the terminal: the
    // caller does its own backspace, Ctrl-U and echo. Signals stay on so
    // that Ctrl-C still breaks the program.
    t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHOK | ECHONL | IEXTEN);
    t.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    if (::tcsetattr(0, TCSANOW, &t) == 0) active_ = true;
}

RawKeys::~RawKeys() {
    if (!active_) return;
    termios t{};
    std::memcpy(&t, saved_, sizeof t);
    ::tcsetattr(0, TCSANOW, &t);
}

int RawKeys::read_key() {
    unsigned char c;
    for (;;) {
        ssize_t n = ::read(0, &c, 1);
        // A terminal's backspace key sends DEL; DOS reads it as 8.
        if (n == 1) return c == 127 ? 8 : c;
        if (n < 0 && errno == EINTR) continue;
        return -1;
    }
}

void console_write(const char* bytes, size_t n) {
    std::fflush(stdout);
    size_t done = 0;
    while (done < n) {
        ssize_t w = ::write(1, bytes + done, n - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        done += static_cast<size_t>(w);
    }
}

}  // namespace dos
