// Letters of the Windows ANSI character set (code page 1252): case
// mapping and classification as AnsiUpper, AnsiLower and IsCharAlpha give
// them, for the whole set and not only A to Z.
#pragma once

#include "win16_types.h"

#include <string_view>

// AnsiUpper and AnsiLower convert a string in place and return it; a
// "pointer" whose high word is 0 is one character in its low byte, which
// comes back converted in the same form.
LPSTR AnsiUpper(LPSTR text);
LPSTR AnsiLower(LPSTR text);
// Convert `length` bytes in place (NULs included); return `length`.
UINT AnsiUpperBuff(LPSTR text, UINT length);
UINT AnsiLowerBuff(LPSTR text, UINT length);
// The next and the previous character (a single-byte set: one byte on,
// never past the NUL; one byte back, never before `start`).
LPSTR AnsiNext(LPCSTR current);
LPSTR AnsiPrev(LPCSTR start, LPCSTR current);
BOOL IsCharAlpha(char c);
BOOL IsCharAlphaNumeric(char c);
BOOL IsCharUpper(char c);
BOOL IsCharLower(char c);

namespace win {
unsigned char ansi_upper(unsigned char c);
unsigned char ansi_lower(unsigned char c);
// Equal without regard to case, letters of the whole set folded.
bool ansi_iequal(std::string_view a, std::string_view b);
}  // namespace win
