// Reader of morav.ini, the configuration file the stack and its DOS tools
// share. One context per program (a single slot), from ini_open to ini_close.
//
// Syntax: lines of at most 255 characters (a longer line reads as several);
// "[first second name...]" section headers; "[--> path]" or
// "[continuation-file path]" names the one continuation file, whose lines
// take the place of the rest of the main file; ';' comment lines;
// "key = value" lines; a line beginning with '=' gives one more value to the
// key above it. Words and keys compare without regard to case, and in keys
// '_' and '-' are the same character.
//
// Words passed as "" receive the word found, so they must point to buffers
// of at least ini_word_size bytes.
#pragma once

#include <cstddef>

inline constexpr int ini_word_size = 64;
inline constexpr int ini_line_size = 256;

// ini_status() values.
enum : int {
    ini_ok = 0,
    ini_err_open = 2,
    ini_err_no_section = 3,
    ini_err_no_key = 4,
    ini_err_cut = 5,
    ini_err_argument = 6,
    ini_err_no_file = 10,
    ini_err_no_section_selected = 11,
    ini_err_memory = 13,
};

// ini_find_section flags.
enum : int {
    ini_section_restart = 1,  // back to the start of the section found last
    ini_section_next = 2,     // on to the next matching header
    ini_section_rescan = 4,   // from the file's beginning in every case
};

// ini_get_value flags.
enum : int {
    ini_keep_leading = 0x10,
    ini_keep_trailing = 0x20,
    ini_strip_quotes = 0x40,
    ini_whole_key = 0x80,
    ini_literal_underscore = 0x100,
};

// Opens name, else the file MORAV names, else "morav.ini". The file already
// open (same name, any case) is kept and only its cached search is dropped.
// 1, or 0 with status 2.
int ini_open(const char* name);
void ini_close();

// Positions the context after the header [word1 word2 name]. " " matches any
// word, "" any word and receives it; a null name matches only headers
// without a name; a null word2 compares word1 with the whole header. 1 found,
// else 0 (status 3, 2, 6 or 10).
int ini_find_section(char* word1, char* word2, char* name, int flags);

// Reads the value of key in the current section into out (cut to size - 1,
// NUL-terminated). index -1: the next occurrence after the one read last
// (else the first); index n: the (n + 1)-th of the section. " " matches any
// key, "" any key and receives it. 1 found (status 5 when cut), else 0
// (status 4, 6, 10 or 11).
int ini_get_value(char* key, int index, char* out, int size, int flags);

int ini_status();
int ini_is_open();

// The first value of key in [morav <section>], opening the file when none is
// open. 1 found, 0 not.
int ini_get(const char* section, const char* key, char* out, int size);

// out = def, then the first value of key in [word1 word2 name] of file.
// 1 found, 0 not (out keeps the default).
int ini_get_named(const char* file, const char* word1, const char* word2, const char* name,
                  const char* key, const char* def, char* out, int size);
