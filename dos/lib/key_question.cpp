/*
 * Turns single key presses into a yes or no, repeating the whole prompt after any other key, with
 * all message texts taken from the catalogue by number.
 */
#include "key_question.h"

#include <cstdio>

#include "dos_console.h"
#include "msg_catalogue.h"

bool ask_key_yes_no(std::initializer_list<unsigned> prompt, unsigned after) {
    dos::RawKeys keys;
    for (;;) {
        for (unsigned n : prompt) msg_print(n);
        // Without a newline the prompt could stay buffered while read_key waits.
        std::fflush(stdout);
        const int key = keys.read_key();
        if (key >= 0) {
            const char c = static_cast<char>(key);
            dos::console_write(&c, 1);
        }
        msg_print(after);
        std::fflush(stdout);
        if (key < 0 || key == 'n' || key == 'N') return false;
        if (key == 'y' || key == 'Y') return true;
    }
}
