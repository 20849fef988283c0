/*
 * Collects keys one at a time into the caller's buffer and does the echo and the editing itself.
 * When standard input is no console it takes one line through stdio instead, and returns -1 even
 * though the buffer holds that line.
 */
#include "console_line.h"

#include <cstdio>
#include <cstring>

#include "dos_console.h"
#include "msg_catalogue.h"

namespace {

constexpr int kBackspace = 8;
constexpr int kCtrlU = 21;
constexpr char kBell = 7;
// Step back, overwrite with a blank, step back again.
const char kRubOut[] = "\b \b";

void put(const char* s, size_t n) { dos::console_write(s, n); }

}  // namespace

int console_read_line(char* buf, int size, bool echo) {
    if (!buf || size <= 0) return -1;
    buf[0] = '\0';
    if (!dos::stdin_is_console()) {
        if (std::fgets(buf, size, stdin)) {
            size_t n = std::strlen(buf);
            if (n > 0 && buf[n - 1] == '\n') buf[--n] = '\0';
        } else {
            buf[0] = '\0';
        }
        msg_print(147);
        return -1;
    }
    dos::RawKeys keys;
    int count = 0;
    for (;;) {
        int key = keys.read_key();
        // A negative key ends the line just as Enter does and keeps what was typed.
        if (key < 0 || key == '\r' || key == '\n') {
            buf[count] = '\0';
            put("\n", 1);
            return count;
        }
        if (key == kBackspace) {
            if (count > 0) {
                --count;
                if (echo) put(kRubOut, 3);
            }
        } else if (key == kCtrlU) {
            if (echo)
                for (int k = 0; k < count; ++k) put(kRubOut, 3);
            count = 0;
        } else if (count < size - 1) {
            // One place stays free for the NUL, so a size of 4 takes 3 characters.
            buf[count++] = static_cast<char>(key);
            if (echo) {
                char c = static_cast<char>(key);
                put(&c, 1);
            }
        } else {
            put(&kBell, 1);
        }
    }
}
