// SKCHMOD: changes the Unix permission bits of entries of a redirector
// drive, by an octal mode or symbolic clauses ("u+x", "go-w", "a=r,u+w").
#pragma once

#include <cstdint>
#include <string>

// parse_mode's failures; SKCHMOD prints 630 to 633 for them.
enum : int {
    mode_too_large = -1,     // an octal value above 07777
    mode_class_late = -2,    // u, g, o or a after an operator
    mode_no_operator = -3,   // r, w, x, s or t before any operator
    mode_bad_char = -4,      // any other character
};

// The value of a text of octal digits (0 for an empty text), or -1 when a
// character is not '0' to '7'. A value above 07777 comes back as 010000.
long parse_octal_mode(const char* text);

// The operator's change of mode by bits within the class mask: '-' clears
// the bits, '+' sets them, '=' sets them after clearing the mask's bits
// when clear_first says this is the clause's first letter after the '='.
uint16_t apply_mode_op(uint16_t mode, uint16_t bits, char op, uint16_t mask, bool clear_first);

// The new mode for an entry of the current mode, or one of the failures.
[[nodiscard]] int parse_mode(uint16_t current, const char* text);

// Parses and sends request 14 for one entry, printing why it failed; true
// when the mode was set.
bool set_mode(uint16_t current, const char* text, const std::string& path, uint16_t drive_id);

void print_chmod_usage();

// The command line: a mode, then paths. Returns the exit status.
[[nodiscard]] int chmod_main(int argc, char** argv);
