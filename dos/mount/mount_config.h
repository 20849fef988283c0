// The mount tool's reads of morav.ini: [morav skerry], [morav general] and
// the per-mount sections [morav skerry <name>]. Values are cut to size - 1.
#pragma once

#include <cstddef>

// 1 with the first value of key in [morav <section>], else 0 (out empty).
int section_value(const char* section, const char* key, char* out, int size);
// The same trying key, then alt (may be null).
int section_value_or(const char* section, const char* key, const char* alt, char* out, int size);

// True when [morav skerry <name>] is a section of the open file.
bool ini_section_exists(const char* name);

// The first value of key (then alt) in [morav skerry <name>]: 1 found, 0
// not. A section that is missing by now ends the program with status 1
// after messages 358 to 360 and closing the file.
int named_value(const char* name, const char* key, const char* alt, char* out, int size);

// A decimal number of the whole text: true with the value.
bool parse_number(const char* text, int& value);

// Copies text into out, cut to size - 1 characters, NUL-terminated.
void copy_cut(char* out, size_t size, const char* text);
