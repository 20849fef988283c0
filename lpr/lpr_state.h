// What the library keeps between calls, shared by every calling thread of
// the process: its instance (whose string table holds the texts), the text
// of the last error, the debug flags of the latest call. Each is guarded,
// so that two print threads never tear a text or a flag.
#pragma once

#include "lpr_args.h"
#include "win_types.h"

#include <cstdint>
#include <string>

namespace lpr {

// The library's module (0 in a program that links the logic itself: the
// texts are then the program's own).
void set_instance(HINSTANCE instance);
HINSTANCE instance();

// String `id` of the library's table, empty when there is none.
std::string load_text(int id);

// The last-error text, at most 255 characters.
constexpr std::size_t kLastErrorMax = 255;
void set_last_error_text(const std::string& text);
std::string last_error_text();

// Records a failure: the text becomes the last-error text, and `errorcode`
// takes `code` only while it is still 0, so that it keeps the call's first
// error. `code` is the text's own number unless said.
void set_error_text(sk::commonarg& common, int code, const std::string& text);
void set_error(sk::commonarg& common, int id);
void set_error_s(sk::commonarg& common, int id, const char* arg);
void set_error_d(sk::commonarg& common, int id, int arg);
// errorcode only, leaving the text alone.
void set_error_code(sk::commonarg& common, int code);

// The debug flags of the latest call, and a trace line to the debugger
// when they ask for it ("MORAVLPR ..." ended by CR LF, at most 255
// characters).
void set_debug_flags(std::uint16_t flags);
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace lpr
