/*
 * Appends a text to the machine's debug.log, opening and closing the file on each call; a null
 * text or a failed open is passed over silently.
 */
#include "debug.h"

#include "machine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

void OutputDebugStringA(LPCSTR text) {
    if (!text) return;
    std::string path = machine::path("debug.log").string();
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t left = std::strlen(text);
    const char* p = text;
    while (left > 0) {
        // write may take only part of the text, so the loop carries on from there.
        ssize_t n = ::write(fd, p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<size_t>(n);
    }
    ::close(fd);
}
