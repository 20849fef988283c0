/*
 * Counts a beep before trying to sound it with a BEL byte, so one made without a controlling
 * terminal still counts.
 */
#include "dos_speaker.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

namespace dos {
namespace {
std::atomic<unsigned> g_beeps{0};
}

void speaker_beep() {
    g_beeps.fetch_add(1);
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    const char bel = 7;
    (void)!::write(fd, &bel, 1);
    ::close(fd);
}

unsigned beep_count() { return g_beeps.load(); }
void reset_beep_count() { g_beeps.store(0); }

}  // namespace dos
