// Numbers kept as registry texts: the setup pages write every setting as
// text, and the provider reads some of them back as numbers.
#pragma once

#include "win_types.h"

#include <cstddef>

namespace sknp32 {

// An optional '+' or '-', then decimal digits, within the first `length`
// characters of `text` (a NUL ends it sooner). The digits end at the end of
// the text or at a blank, tab, carriage return or line feed; any other
// character fails. So a text with one of those right after the sign, or
// first, reads as 0. Fails on an empty text, a sign alone, and a magnitude
// above 32768; 32768 itself only with '-'. On failure `result` is 0.
[[nodiscard]] bool ParseRegNumber(const char* text, size_t length, LONG& result);

}  // namespace sknp32
