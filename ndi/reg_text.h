// How settings read and write as registry texts: numbers by the rule every
// reader of these values shares, and the permission mask in octal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ndi {

// An optional '+' or '-', then decimal digits, ended by the end of the text
// or a blank, tab, carriage return or line feed (so that one of those right
// after the sign, or first, gives 0). Fails on an empty text, a sign alone,
// any other character, and a magnitude above 32768 (32768 only with '-');
// `result` is 0 then.
[[nodiscard]] bool ParseRegNumber(const char* text, long& result);

// Three octal digits (owner, group, other), or four whose first holds the
// set-user, set-group and sticky bits.
[[nodiscard]] bool parse_pmask(const char* text, uint16_t& mask);

// The mask as the registry keeps it: at least three octal digits, a NUL
// and zero padding, in exactly kPmaskBytes bytes. A mask of 0007 is "007":
// one digit would not read back.
inline constexpr size_t kPmaskBytes = 5;
void format_pmask(uint16_t mask, char (&out)[kPmaskBytes]);

}  // namespace ndi
