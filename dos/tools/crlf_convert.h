// crlfcut and crlfput: the line-end converters, one program built twice.
// crlfcut turns a DOS text into a Unix text, crlfput a Unix text into a
// DOS text. The conversion is the text mode of the DOS file services:
// both streams open in text mode, and one is switched to binary (crlfcut
// its output, crlfput its input).
#pragma once

struct Converter {
    const char* program;      // "crlfcut", as the usage names it
    const char* banner_name;  // "CRLFCUT"
    bool binary_output;       // true: the output is binary; false: the input
    const char* source_line;  // the usage lines of the two file arguments
    const char* destination_line;
};

extern const Converter CRLFCUT;
extern const Converter CRLFPUT;

// Exit statuses.
enum : int { convert_ok = 0, convert_failed = 1 };

void print_converter_usage(const Converter& c);

// The command line (without the program name in argv[0]'s place, which is
// skipped) and the copy; returns the exit status. Nothing is written to a
// destination file unless the whole conversion succeeded: the new text
// goes to a file of its own beside it, which then takes its place.
[[nodiscard]] int convert_main(const Converter& c, int argc, char** argv);
