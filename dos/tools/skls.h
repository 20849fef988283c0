// SKLS: lists entries of a redirector drive with their Unix mode, owner,
// group, size and modification time.
#pragma once

#include <cstdint>
#include <string>

#include "dos_records.h"
#include "mount.h"

// Adds the column bits of an option argument's letters (any case, after
// the leading '-' or '/') to word. An unknown letter prints 791, the rest
// of the argument from it, 792, and sets word to -1.
void parse_ls_options(const char* arg, int& word);

// The 11-character mode string of an entry of mode M and own name.
std::string mode_string(uint16_t mode, const std::string& name);

// The 13 characters of the alias column: the DOS name as "NAME~XY.EXT"
// when it is a generated alias, else blanks.
std::string alias_column(const char* dos_name11, char map_char);

// Month, day and time ("Jan 01 10:00:00") of a modification time shifted
// into the PC's zone (tmoffset, and daylight saving when SK_INFO says so);
// empty when the time cannot be shown (negative as a signed 32-bit count).
std::string ls_time_text(uint32_t mtime, const sk::SK_INFO& info);

// One listing line on standard output.
void print_entry_line(uint16_t word, const char* name_area, const ATTR_ENTRY& attr, const char* dos_name11,
                      const sk::SK_INFO& info);

void print_ls_usage();

// The command line: options, then paths. Returns the exit status.
[[nodiscard]] int ls_main(int argc, char** argv);
