// The message catalogue skerry.msg and printing by message number.
//
// File format: an entry is "$$", optional blanks, the entry number in
// decimal (16-bit unsigned), optional blanks, then the text in double
// quotes; two quotes in a row inside the text stand for one. Everything
// outside entries is ignored as long as it holds no "$$". When a number
// occurs twice, the first met from the current read position wins.
//
// A text is printed as literal text in which "%%" stands for "%". It is never
// used as a printf format, so a stray '%' in a catalogue cannot make a tool
// read arguments that are not there.
#pragma once

#include <cstddef>

// Reader results besides a length.
enum : int {
    msg_err_dos = -1,        // catalogue not open, or a DOS read/seek failure
    msg_err_too_long = -2,   // the entry does not fit in one 4096-byte block
    msg_err_no_entry = -3,   // no entry with that number
};

// Sets the debug switch (SKDEBUG or skdebug in the environment) and opens
// skerry.msg. On failure prints
// "ERROR: Can't open message file \"skerry.msg\"\n" and returns the DOS error.
[[nodiscard]] int msg_open_catalogue();

// Opens a catalogue file in the MORAVMSG directory, else in the program's own
// directory. 0 or the DOS error of the last attempt.
[[nodiscard]] int msg_file_open(const char* name);

// Copies entry number's text into buf (at most size - 1 characters, doubled
// quotes reduced, NUL-terminated). Returns the text's length as it stands in
// the file (a doubled quote counts two; at most size - 1), or one of the
// msg_err_* results. Every failure makes the next look-up start at the
// beginning of the file.
[[nodiscard]] int msg_file_read(unsigned number, char* buf, size_t size);

void msg_file_close();

// True when the last look-up went back to the file's beginning (tests).
bool msg_file_wrapped();

// Prints message number on standard output: "[%u]" first when the debug
// switch is on, then the text (nothing when the result is not above 0).
// Returns the reader's result.
int msg_print(unsigned number);

// The debug switch as msg_open_catalogue set it (tests may set it).
bool msg_debug_enabled();
void msg_set_debug(bool on);

// Writes a catalogue text to standard output as literal text, "%%" as "%".
void msg_write_literal(const char* text);
