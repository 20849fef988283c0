// Console line input for user names and passwords.
#pragma once

#include <cstddef>

// Reads one line from the console into buf (at most size - 1 characters,
// NUL-terminated), echoing what is typed when echo is set. Backspace drops
// the last character, Ctrl-U the whole line, a key past the room rings the
// bell (also with echo off). Returns the number of characters, or -1 when
// standard input is not a console: then one line is still read from it (the
// newline dropped) and message 147 is printed.
int console_read_line(char* buf, int size, bool echo);
